#pragma once

#include <QObject>
#include <optional>

class Database;
class Form1;
class RecordDisplay;
class RecordSet;

// The Add, Update and Delete buttons of the main window. A new record is entered inside a
// transaction that saving commits and cancelling rolls back; while it is entered the Delete
// button cancels it, and the controls that would leave the record are put away. Every failure
// of a button is shown in the error box.
class RecordButtons : public QObject {
    Q_OBJECT

public:
    RecordButtons(Form1& form, RecordDisplay& display);

    // True from Add until the new record is saved or cancelled. Anything that closes the
    // record set meanwhile drops the unsaved record with it.
    bool AddingRecord() const;

    // Marks every blank part of the entry and names it in the status line.
    void ValidateEntry();
    // Writes the chosen category and media into the record being saved.
    void SaveCategoryAndMedia();

private:
    void addClicked();
    void updateClicked();
    void deleteClicked();

    void beginEntry(RecordSet& set);
    void undoBeginEntry(RecordSet& set, bool rollBack);
    void saveEntry(RecordSet& set);
    void commitEntry(RecordSet& set);
    bool newRowAwaitsCommit(const RecordSet& set);
    void cancelEntry(RecordSet& set);
    QString returnToSavedRecord();
    void deleteCurrentRecord(RecordSet& set);
    void showEntryControls(bool entering);

    RecordSet& openSet() const;
    Database& database() const;

    Form1& m_form;
    RecordDisplay& m_display;
    // The record that was current when Add was pressed.
    std::optional<qint64> SavedBookmark;
    bool EntryValid = false;
    bool EntryInvalid = true;
    // The new record once written, while its transaction is still open because the commit
    // failed; Update then saves into it instead of losing it.
    std::optional<qint64> m_uncommittedRow;
};
