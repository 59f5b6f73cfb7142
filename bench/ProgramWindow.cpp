// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramWindow.h"

#include "app/CatalogueOpening.h"
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "app/StartUp.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramStyle.h"
#include "records/CatalogueTable.h"

#include <QApplication>

// Sets the application's style and font, then builds the main window on the members held here and
// runs the start-up on it. Without a folder no opening is created, and start passes a null pointer
// on.
ProgramWindow::ProgramWindow(const QString& folder) {
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    if (!folder.isEmpty())
        m_opening = std::make_unique<CatalogueOpening>(folder, CatalogueTable::shape());
    m_form = MainWindowHost::buildMainWindow(m_state, m_prompts, m_reportConnections, nullptr);
}

// Defaulted here because the unique_ptr members need the complete CatalogueOpening and Form1 to
// delete them.
ProgramWindow::~ProgramWindow() = default;

bool ProgramWindow::start(const QString& folder) {
    return StartUp(*m_form, m_state, m_prompts).run(folder, m_opening.get());
}
