#pragma once

#include <QObject>

class Form1;

// The File menu's care of the catalogue file: Refresh File reads the records again under the
// criteria in force; Compact File hands the file to the compaction.
class MaintenanceMenu : public QObject {
    Q_OBJECT

public:
    explicit MaintenanceMenu(Form1& form);

private:
    void MnuRefreshClick();
    void MnuCompactClick();

    Form1& m_form;
};
