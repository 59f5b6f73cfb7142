// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/Form4.h"

#include "maintenance/CompactionFiles.h"
#include "maintenance/DiskFileOperations.h"
#include "platform/desktop/ShowWaitCursor.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/Twips.h"
#include "state/ProgramState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <future>

namespace {

const QString Caption = QStringLiteral("Compact Database File");

} // namespace

Form4::Form4(std::function<bool()> reopenMainWindow, ProgramState& state, Prompts& prompts)
    : m_reopenMainWindow(std::move(reopenMainWindow))
    , m_state(state)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(Caption);
    Twips::paintLightGrey(this);
    resize(Twips::toPixels(7365), Twips::toPixels(4020));
    move(0, 0);
}

// The question and the messages of the compaction stand over this window, not over whatever
// window the system would make active once the main window is gone.
void Form4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activateWindow();
}

void Form4::CompactDatabase() {
    if (m_prompts.messageBox(QStringLiteral("Are you sure you want to compact the Database?"),
                             QStringLiteral("You Have Selected Compact File"),
                             Prompts::YesNoQuestion) == Prompts::Yes)
        compactFiles();
    ClearCriteria();
    // A start-up that ends the program (an INI file broken meanwhile) has told the user why.
    if (!m_reopenMainWindow())
        QCoreApplication::exit(1);
    hide();
}

void Form4::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_progress.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_progress);
}

void Form4::compactFiles() {
    ShowWaitCursor();
    DiskFileOperations disk;
    const CompactionSequence::Result result =
        runPainted([this, &disk] { return CompactionSequence(m_state.AppDir, disk).run(); });
    if (result.compacted)
        m_prompts.messageBox(QStringLiteral("The Database file has been compacted and refreshed."),
                             Caption, Prompts::OkInformation);
    else
        m_prompts.messageBox(result.message(), Caption, Prompts::OkExclamation);
}

// The file work runs on a thread of its own, the window repainted meanwhile without handling
// any event, so that nothing else of the program runs while the catalogue is being replaced.
CompactionSequence::Result
Form4::runPainted(const std::function<CompactionSequence::Result()>& work) {
    std::future<CompactionSequence::Result> done = std::async(std::launch::async, work);
    const CompactionFiles files(m_state.AppDir);
    const qint64 megabyte = 1024 * 1024;
    const qint64 catalogue = QFileInfo(files.catalogue()).size() / megabyte;
    qint64 written = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (elapsed.elapsed() < QuietMilliseconds)
            continue;
        // The copy loses its name once it replaces the catalogue.
        written = std::max(written, QFileInfo(files.copy()).size() / megabyte);
        m_progress = ProgressLine.arg(written).arg(catalogue);
        repaint();
    }
    m_progress.clear();
    repaint();
    return done.get();
}

void Form4::ClearCriteria() {
    m_state.clearAllCriteria();
}
