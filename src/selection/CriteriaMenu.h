// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/Selection.h"
#include "selection/SelectionControls.h"

#include <QObject>

class Prompts;
struct ProgramState;

// The "&Limit Records Retrieved" menu of the main window: the artist, category and media
// criteria with their check marks, Reset Criteria, and the record source built from them.
class CriteriaMenu : public QObject {
    Q_OBJECT

public:
    CriteriaMenu(const SelectionControls& controls, ProgramState& state, Prompts& prompts,
                 QObject* parent = nullptr);

    // Builds the record source from the criteria, gives it to Data1 and reopens the records.
    void BuildRecordSource();
    // Runs whenever the main window is activated and when the criteria dialog has closed.
    void ResynchroniseCheckMarks();

private:
    void MnuByArtistClick();
    void MnuByCategoryClick();
    void MnuByMediaClick();
    void MnuResetCriteriaClick();
    void openCriteriaDialog(const QString& mode);
    void reopenRecordsFrom(const Selection& selection);

    SelectionControls m_controls;
    ProgramState& m_state;
    Prompts& m_prompts;
};
