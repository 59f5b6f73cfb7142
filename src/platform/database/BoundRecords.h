// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class Database;
class RecordSet;

// A record set shown through bound boxes: the moves and writes that keep the boxes in step with
// the current record and tell the shower before it leaves one. The data control is one; a test
// can provide another without a window.
class BoundRecords {
public:
    virtual ~BoundRecords() = default;

    // The open record set and its connection, or nullptr while none is open.
    virtual RecordSet* recordSet() const = 0;
    virtual Database* database() const = 0;

    // Refills the bound boxes from the current record, dropping typed text.
    virtual void ReloadBoundFields() = 0;
    // Writes text typed into the bound boxes into the current record; nothing happens when
    // nothing was typed.
    virtual void SaveTypedText() = 0;

    virtual void BeginNewRecord() = 0;
    // Writes the bound boxes into the record being edited or added and saves it.
    virtual void SaveRecord() = 0;
    virtual void DeleteRecord() = 0;
    virtual void SetBookmark(qint64 bookmark) = 0;
    virtual void MoveToFirst() = 0;
    virtual void MoveToNext() = 0;
    virtual void MoveToLast() = 0;
};
