// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class DataControl;
class SSPanel;

// Tells in the status line how far the records are being put in order in the background, once
// that has taken longer than a moment, and when they are in order.
class OrderProgress : public QObject {
    Q_OBJECT

public:
    // Work that ends sooner leaves the status line as it stands.
    static constexpr int QuietMilliseconds = 500;
    static inline const QString StartLine =
        QStringLiteral("Putting the records in order, please wait...");
    // With the part done, in per cent.
    static inline const QString ProgressLine =
        QStringLiteral("Putting the records in order: %1% done. You can look through them "
                       "meanwhile; changes wait until they are all in order.");
    static inline const QString DoneLine =
        QStringLiteral("The records are in order; you can change them now.");
    // After the description of what failed.
    static inline const QString FailedLine =
        QStringLiteral("%1 The records are not all in order, so they cannot be changed yet; "
                       "Refresh File tries again.");

    OrderProgress(DataControl* data, SSPanel* status, QObject* parent = nullptr);

private:
    void start();
    void progress(qint64 placed, qint64 total);
    void finish();
    void fail(const QString& description);
    void showLine();

    SSPanel* m_status;
    QTimer m_quiet;
    QString m_line;
    bool m_shown = false;
};
