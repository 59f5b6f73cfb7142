#pragma once

#include <QObject>

class Form1;

// The File menu's Print command: the busy cursor, then the print dialog, modal to the main
// window, created afresh for every opening and discarded when it closes.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    explicit PrintCommand(Form1& form);

    void mnuPrint_Click();

private:
    Form1& m_form;
};
