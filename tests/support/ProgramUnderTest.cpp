// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramUnderTest.h"

#include "app/MainWindowHost.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QTest>

bool ProgramUnderTest::start() {
    form = MainWindowHost::buildMainWindow(state, prompts, reportConnections, nullptr);
    return StartUp(*form, state, prompts).run(folder.path());
}

bool ProgramUnderTest::startActive() {
    if (!start())
        return false;
    form->show();
    QApplication::setActiveWindow(form.get());
    return QTest::qWaitForWindowActive(form.get());
}
