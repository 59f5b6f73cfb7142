// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramUnderTest.h"

#include "app/CatalogueOpening.h"
#include "app/MainWindowHost.h"
#include "app/StartUp.h"
#include "records/CatalogueTable.h"

#include <QApplication>
#include <QTest>

// As the program starts: the catalogue opened while the window is built.
bool ProgramUnderTest::start() {
    CatalogueOpening opening(folder.path(), CatalogueTable::shape());
    form = MainWindowHost::buildMainWindow(state, prompts, reportConnections, nullptr);
    return StartUp(*form, state, prompts).run(folder.path(), &opening);
}

bool ProgramUnderTest::startActive() {
    if (!start())
        return false;
    form->show();
    QApplication::setActiveWindow(form.get());
    return QTest::qWaitForWindowActive(form.get());
}
