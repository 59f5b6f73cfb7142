// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeCommands.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QShortcut>
#include <QTest>
#include <QWidget>

// The baseline of a move as the user waits: a bare Qt Widgets program, maximised in the same
// style and type, whose two text boxes, of the size and at the place of the main window's, take
// new texts on Ctrl+Page Down, two setText calls and nothing else. It takes the timing program's
// commands and does nothing with them.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    // A blinking cursor repaints the box by itself, which would pass for the move's image.
    QApplication::setCursorFlashTime(0);
    QWidget window;
    auto* artist =
        Twips::placed(new QLineEdit(&window), QStringLiteral("Text1"), {1680, 240, 6135, 555});
    auto* title =
        Twips::placed(new QLineEdit(&window), QStringLiteral("Text2"), {1680, 1080, 6135, 495});
    artist->setFocus();
    int record = 0;
    QShortcut next(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &window, [&] {
        ++record;
        artist->setText(QStringLiteral("Artist %1").arg(record));
        title->setText(QStringLiteral("Title %1").arg(record));
    });
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    ProbeCommands commands([](const QStringList&) {});
    ProbeCommands::announce(window, QRect());
    return QApplication::exec();
}
