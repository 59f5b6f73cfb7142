// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/QtPrompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// What a message box needs for one style. The escape button serves twice: Escape clicks it, and
// messageBox answers with it when no clicked button is known.
struct BoxLook {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

// Both default and escape button must be among the buttons shown. Where there is a choice, Enter
// confirms and Escape declines: YesNoQuestion gives Yes and No respectively.
BoxLook lookOf(Prompts::Style style) {
    switch (style) {
    case Prompts::OkStop:
        return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Prompts::OkCancelQuestion:
        return {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                QMessageBox::Cancel};
    case Prompts::YesNoQuestion:
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                QMessageBox::No};
    case Prompts::OkExclamation:
        return {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Prompts::OkInformation:
        return {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Prompts::OkOnly:
        // Leaves the switch for the return below, which a value outside the enumeration reaches as
        // well.
        break;
    }
    // OK alone without an icon, also for a number the program does not use.
    return {QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

// Turns Qt's button back into the caller's answer; Ok also stands for any button not listed, so a
// button newly added to lookOf needs its own case here.
Prompts::Answer answerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return Prompts::Cancel;
    case QMessageBox::Yes:
        return Prompts::Yes;
    case QMessageBox::No:
        return Prompts::No;
    default:
        return Prompts::Ok;
    }
}

// An empty title falls back to the application's, for both kinds of prompt.
QString shownTitle(const QString& title) {
    return title.isEmpty() ? Prompts::ApplicationTitle : title;
}

} // namespace

Prompts::Answer QtPrompts::messageBox(const QString& text, const QString& title, Style style) {
    const BoxLook look = lookOf(style);
    QMessageBox box(look.icon, shownTitle(title), text, look.buttons, QApplication::activeWindow());
    // The program's messages are plain text; one holding "<" must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(look.defaultButton);
    box.setEscapeButton(look.escapeButton);
    // Blocks in a nested event loop until the box is closed, so timers and other events still run
    // meanwhile.
    box.exec();
    // Closing the box by Escape or its title bar clicks the escape button.
    QAbstractButton* clicked = box.clickedButton();
    return answerOf(clicked ? box.standardButton(clicked) : look.escapeButton);
}

QString QtPrompts::inputBox(const QString& prompt, const QString& title,
                            const QString& defaultText) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), shownTitle(title),
                                                 prompt, QLineEdit::Normal, defaultText, &accepted);
    // Cancelling discards even the default text. A caller testing isEmpty() cannot tell that from
    // an empty text accepted with OK.
    return accepted ? answer : QString();
}
