// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/OrderProgress.h"

#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSPanel.h"

// Reports a long ordering run in a status panel and keeps quiet about a short one. The signals of
// the DataControl drive it: start arms a single-shot timer, progress keeps m_line current, and the
// timeout sets m_shown and puts the line up. After that each progress signal updates the panel
// until finish or fail ends the run.
OrderProgress::OrderProgress(DataControl* data, SSPanel* status, QObject* parent)
    : QObject(parent)
    , m_status(status) {
    setObjectName(QStringLiteral("OrderProgress"));
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        m_shown = true;
        showLine();
    });
    connect(data, &DataControl::orderStarted, this, &OrderProgress::start);
    connect(data, &DataControl::orderProgressed, this, &OrderProgress::progress);
    connect(data, &DataControl::orderFinished, this, &OrderProgress::finish);
    connect(data, &DataControl::orderFailed, this, &OrderProgress::fail);
}

void OrderProgress::start() {
    m_shown = false;
    m_line = StartLine;
    m_quiet.start();
}

void OrderProgress::progress(qint64 placed, qint64 total) {
    // Whole percent, rounded down: 2 of 3 gives 66. A total of zero gives 0 instead of a division
    // by zero.
    const qint64 percent = total > 0 ? placed * 100 / total : 0;
    m_line = ProgressLine.arg(percent);
    if (m_shown)
        showLine();
}

void OrderProgress::finish() {
    // A timer left running would put up a progress line after the run had ended.
    m_quiet.stop();
    // A run that ends before the timeout leaves the panel's caption alone.
    if (m_shown)
        m_status->setCaption(DoneLine);
    m_shown = false;
}

void OrderProgress::fail(const QString& description) {
    m_quiet.stop();
    m_shown = false;
    // A failure is written even when no progress was shown.
    m_status->setCaption(FailedLine.arg(description));
}

void OrderProgress::showLine() {
    m_status->setCaption(m_line);
}
