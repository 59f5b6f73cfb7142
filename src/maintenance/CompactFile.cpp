// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CompactFile.h"

#include "maintenance/Form4.h"
#include "platform/database/ReportConnections.h"
#include "platform/widgets/DataControl.h"

CompactFile::CompactFile(const MainWindowActions& mainWindow, ProgramState& state, Prompts& prompts,
                         ReportConnections& reportConnections, QObject* parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_state(state)
    , m_prompts(prompts)
    , m_reportConnections(reportConnections) {}

CompactFile::~CompactFile() = default;

void CompactFile::start(DataControl& data1) {
    data1.CloseRecordSet();
    if (!m_form4)
        m_form4 = std::make_unique<Form4>(m_mainWindow.reopen, m_state, m_prompts);
    m_form4->showMaximized();
    // The main window is closed from the event loop, once the menu command that asked for it
    // has returned, and the compaction follows at once. It does not wait for the compact
    // window's focus: a window shown again is not always given the focus by the X server or
    // the window manager, and the user would be left before an empty grey screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_mainWindow.close();
            // An open report preview lets go of the file too, and reads none while it is replaced.
            const ReportConnections::Hold previews(m_reportConnections);
            m_form4->CompactDatabase();
        },
        Qt::QueuedConnection);
}
