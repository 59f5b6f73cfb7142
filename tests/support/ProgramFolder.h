// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: the delivered INI file and report template, and a
// catalogue made from the delivered schema, never the staged folder. It needs no window, so
// the core tests, the tool's tests and the benchmarks share it.
class ProgramFolder {
public:
    ProgramFolder();

    // The folder as the executable's directory reports it, without a trailing separator.
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString catalogue() const { return file(QStringLiteral("korvanel.mdb")); }

    // Replaces the INI file with this text.
    void writeIni(const QString& text) const;
    // Writes a file in the folder, replacing one of that name; its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Runs SQL on the catalogue through a connection of its own, as another program would.
    void execute(const QString& sql) const;
    // Adds a record to the catalogue.
    void addRecord(const QString& artist, const QString& title, const QString& category, bool cd,
                   bool lp, bool cassette) const;
    // The bytes of a file in the folder, to tell whether the program changed it.
    QByteArray bytes(const QString& name) const;

    static QString deliveredSchema();

private:
    QTemporaryDir m_dir;
};
