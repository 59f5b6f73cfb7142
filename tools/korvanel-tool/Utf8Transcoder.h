// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <array>
#include <unicode/ucnv.h>

// Reads the text of another device in a named encoding as UTF-8, converting with ICU as it
// goes, so that a file of any size takes the memory of one chunk. Bytes that are not text in
// that encoding end the reading with a failure whose errorString() says where.
class Utf8Transcoder : public QIODevice {
public:
    // Raises ToolFailure when ICU knows no encoding of that name.
    Utf8Transcoder(QIODevice& source, const QString& encoding);
    ~Utf8Transcoder() override;
    Utf8Transcoder(const Utf8Transcoder&) = delete;
    Utf8Transcoder& operator=(const Utf8Transcoder&) = delete;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void refill();
    qint64 fail(qint64 written, const QString& why);
    qint64 drainPivot(char* data, qint64 maxSize);

    QIODevice& m_source;
    QString m_encoding;
    UConverter* m_from = nullptr;
    UConverter* m_utf8 = nullptr;
    QByteArray m_input;
    const char* m_inputPos = nullptr;
    std::array<UChar, 1024> m_pivot{};
    UChar* m_pivotSource = nullptr;
    UChar* m_pivotTarget = nullptr;
    qint64 m_consumed = 0; // source bytes before m_input
    bool m_sourceDone = false;
    bool m_failed = false;
    QString m_stop; // why the conversion stopped, once the text before it is handed out
};
