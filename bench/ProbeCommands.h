// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <functional>

class QRect;
class QWidget;

// The side of a window program that a timing program drives from outside: it reads one command
// a line from standard input and answers "ready" once the command's work is painted, so that the
// keys timed next find the window at rest; "quit" ends the program.
class ProbeCommands : public QObject {
public:
    using Handler = std::function<void(const QStringList& words)>;

    explicit ProbeCommands(Handler handler, QObject* parent = nullptr);

    // Tells the timing program which X window to watch, and the rectangle in it whose repaints
    // are not a move's (the clock; empty for none).
    static void announce(QWidget& window, const QRect& ignored);

private:
    void readCommand();

    QSocketNotifier m_input;
    Handler m_handler;
};
