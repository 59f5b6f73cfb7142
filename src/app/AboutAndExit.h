// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Form1;
class Prompts;

// The About box and Exit. Closing the main window through the window manager ends the
// program as Exit does, and is refused while Exit is.
class AboutAndExit : public QObject {
    Q_OBJECT

public:
    AboutAndExit(Form1& form, Prompts& prompts);

    void MnuAboutClick();
    // Closes the record set and ends the program at once, asking nothing.
    void MnuExitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& m_form;
    Prompts& m_prompts;
};
