// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramWindow.h"

#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "app/StartUp.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramStyle.h"

#include <QApplication>

ProgramWindow::ProgramWindow() {
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    m_form = MainWindowHost::buildMainWindow(m_state, m_prompts, m_reportConnections, nullptr);
}

ProgramWindow::~ProgramWindow() = default;

bool ProgramWindow::start(const QString& folder) {
    return StartUp(*m_form, m_state, m_prompts).run(folder);
}
