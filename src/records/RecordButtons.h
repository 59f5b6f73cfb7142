// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"
#include "records/RecordControls.h"
#include "records/RecordEntry.h"

#include <QObject>
#include <functional>

class RecordDisplay;
class RecordEntry;

// The Add, Update and Delete buttons of the main window over one record entry. While a new
// record is entered the Delete button cancels it, and the controls that would leave the record
// are put away. Every failure of a button is shown in the error box.
class RecordButtons : public QObject {
    Q_OBJECT

public:
    RecordButtons(const RecordControls& controls, RecordDisplay& display, RecordEntry& entry,
                  Prompts& prompts, QObject* parent = nullptr);

    // True from Add until the new record is saved or cancelled. Anything that closes the
    // record set meanwhile drops the unsaved record with it.
    bool AddingRecord() const;

    // Marks every blank part of the entry and names it in the status line.
    void ValidateEntry();

    // The status line once a catalogue that cannot be changed is opened, and at every button
    // or typed character that would change it.
    static inline const QString ReadOnlyLine = QStringLiteral(
        "The catalogue file is read-only: you can look through and print its records, but not "
        "change them.");
    // The status line at every button or typed character that would change a catalogue whose
    // records are still being put in order.
    static inline const QString OrderingLine = QStringLiteral(
        "The records are still being put in order: you can look through them now, and change "
        "them once the status line says they are in order.");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CmdAddClick();
    void CmdUpdateClick();
    void CmdDeleteClick();
    void tellWhenReadOnly();
    // Names the read-only catalogue in the status line when it is one.
    bool refuseWhenReadOnly();

    // Runs one button's step; a failure goes to the error box in this style. The controls
    // follow the entry whether the step succeeded or not.
    void press(Prompts::Style failureStyle, const std::function<void()>& step);
    void saveEntry();
    void deleteCurrentRecord();
    void showEntryControls();
    RecordEntry::CategoryAndMedia shownCategoryAndMedia() const;

    RecordControls m_controls;
    RecordDisplay& m_display;
    RecordEntry& m_entry;
    Prompts& m_prompts;
    // Whether the controls stand as for entering a new record.
    bool m_showingEntry = false;
    bool EntryValid = false;
};
