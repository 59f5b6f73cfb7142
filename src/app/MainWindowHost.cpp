#include "MainWindowHost.h"

#include "Form1.h"
#include "StartUp.h"

#include <QApplication>

MainWindowHost::MainWindowHost(ProgramState& state, Prompts& prompts, const QString& executableDir)
    : m_state(state)
    , m_prompts(prompts)
    , m_executableDir(executableDir) {
    // Other windows (the compaction window) never keep the program alive on their own.
    QApplication::setQuitOnLastWindowClosed(false);
}

MainWindowHost::~MainWindowHost() {
    delete m_form;
}

bool MainWindowHost::openMainWindow() {
    auto* form = new Form1(m_state, m_prompts);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setHost(this);
    if (!StartUp::run(*form, m_executableDir)) {
        delete form;
        return false;
    }
    m_form = form;
    connect(form, &QObject::destroyed, this, [this] {
        if (!m_reopening)
            QCoreApplication::quit();
    });
    form->showMaximized();
    return true;
}

void MainWindowHost::closeMainWindow() {
    m_reopening = true;
    delete m_form;
    m_reopening = false;
}

Form1* MainWindowHost::mainWindow() const {
    return m_form;
}
