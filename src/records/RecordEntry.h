// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class BoundRecords;
class Database;
class RecordSet;
struct ProgramState;

// One edit of the catalogue through its bound records. A new record is entered inside a
// transaction that saving commits and cancelling rolls back; an existing record is saved as it
// stands; the current record is deleted. Every failure raises DatabaseError and leaves the
// entry where saving again or cancelling can end it.
class RecordEntry : public QObject {
    Q_OBJECT

public:
    // What the window shows outside the bound boxes.
    struct CategoryAndMedia {
        int category = -1; // the selected option, -1 for none
        bool cd = false;
        bool lp = false;
        bool cassette = false;
    };

    RecordEntry(BoundRecords& records, const ProgramState& state, QObject* parent = nullptr);

    // True from begin() until the new record is saved or cancelled.
    bool AddingRecord() const { return m_adding; }
    // Whether the open record set takes changes; raises while none is open.
    bool canUpdate() const;
    // Whether changes wait for the records to be put in order in the background.
    bool waitsForOrder() const;

    // Starts a new record, keeping the one current before to return to on cancel.
    void begin();
    // Saves the record being entered or the current one with these values.
    void save(const CategoryAndMedia& values);
    // Drops the new record and returns to the record current before; the reason when that
    // record is gone, otherwise empty.
    QString cancel();
    // Deletes the current record; the next one becomes current, or the last at the end.
    void deleteCurrent();

signals:
    // The window shows no category and no media, as for a new record or no record at all.
    void categoryAndMediaBlanked();

private:
    RecordSet& openSet() const;
    Database& database() const;
    void undoBegin(RecordSet& set, bool rollBack);
    void writeCategoryAndMedia(RecordSet& set, const CategoryAndMedia& values);
    void commit(RecordSet& set);
    bool newRowAwaitsCommit(const RecordSet& set) const;
    QString returnToSavedRecord();

    BoundRecords& m_records;
    const ProgramState& m_state;
    bool m_adding = false;
    // The record that was current when the entry began.
    std::optional<qint64> SavedBookmark;
    // The new record once written, while its transaction is still open because the commit
    // failed; saving again saves into it instead of losing it.
    std::optional<qint64> m_uncommittedRow;
};
