#include "ProgramUnderTest.h"

#include "app/StartUp.h"

#include <QApplication>
#include <QTest>

bool ProgramUnderTest::start() {
    form = std::make_unique<Form1>(state, prompts);
    return StartUp::run(*form, folder.path());
}

bool ProgramUnderTest::startActive() {
    if (!start())
        return false;
    form->show();
    QApplication::setActiveWindow(form.get());
    return QTest::qWaitForWindowActive(form.get());
}
