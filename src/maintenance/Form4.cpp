// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/Form4.h"

#include "maintenance/CompactionSequence.h"
#include "maintenance/DiskFileOperations.h"
#include "platform/desktop/ShowWaitCursor.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/Twips.h"
#include "state/ProgramState.h"

#include <QCoreApplication>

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

void Form4::compactFiles() {
    ShowWaitCursor();
    DiskFileOperations disk;
    const CompactionSequence::Result result = CompactionSequence(m_state.AppDir, disk).run();
    if (result.compacted)
        m_prompts.messageBox(QStringLiteral("The Database file has been compacted and refreshed."),
                             Caption, Prompts::OkInformation);
    else
        m_prompts.messageBox(result.message(), Caption, Prompts::OkExclamation);
}

void Form4::ClearCriteria() {
    m_state.clearAllCriteria();
}
