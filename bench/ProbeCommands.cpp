// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeCommands.h"

#include <QCoreApplication>
#include <QRect>
#include <QWidget>
#include <cstdio>
#include <iostream>
#include <string>

ProbeCommands::ProbeCommands(Handler handler, QObject* parent)
    : QObject(parent)
    , m_input(0, QSocketNotifier::Read)
    , m_handler(std::move(handler)) {
    connect(&m_input, &QSocketNotifier::activated, this, &ProbeCommands::readCommand);
}

void ProbeCommands::announce(QWidget& window, const QRect& ignored) {
    std::printf("window %llu %d %d %d %d\n", (unsigned long long)window.winId(), ignored.x(),
                ignored.y(), ignored.width(), ignored.height());
    std::fflush(stdout);
}

// The timing program sends a command only once the last one is answered, so one line at a time
// is all there is to read.
void ProbeCommands::readCommand() {
    std::string line;
    if (!std::getline(std::cin, line) || line == "quit") {
        m_input.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_handler(QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);
}
