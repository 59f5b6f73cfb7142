// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The table of entries that the program keeps beside a table of records, so that the records'
// texts order and compare by the program's text order (see TextOrder) while the records' own
// table stays exactly as other programs know it. One entry per row, linked by the row's rowid:
// the sort keys of its texts and copies of the fields the criteria test, clustered in the order
// the rows are shown. Triggers in plain SQL note the rows that other programs write; the program
// brings their entries up to date at its next opening of the file.
struct OrderShape {
    struct Keyed {
        QString field;
        QString key;
    };
    QString table;
    QString record;        // the rowid of the row an entry belongs to
    QList<Keyed> ordered;  // the keys the rows are ordered by; with record, the primary key
    QList<Keyed> compared; // further keys, compared but not ordered by
    QStringList copied;    // fields copied as they are
    // The rows written since the entries were last brought up to date, with the texts of the
    // ordered fields as they stood then, which find the entry to replace.
    QString staleRows;
    // The text order the keys were made with, and the highest rowid they knew of.
    QString state;
    QString insertTrigger;
    QString updateTrigger;
    QString deleteTrigger;
    // What statements read the entries from where it is not the table itself: a subquery, for
    // a connection that reads the rows noted beside the file's entries.
    QString readFrom;
    // Columns, indexes, triggers and tables of older versions, removed when a file is brought
    // up to date.
    QStringList retiredColumns;
    QStringList retiredObjects;

    bool isEmpty() const { return table.isEmpty(); }
    // The key column of a text field, or an empty text for a field without one.
    QString keyOf(const QString& field) const {
        for (const QList<Keyed>* keys : {&ordered, &compared}) {
            for (const Keyed& keyed : *keys) {
                if (keyed.field.compare(field, Qt::CaseInsensitive) == 0)
                    return keyed.key;
            }
        }
        return {};
    }
    bool isOrderedKey(const QString& field) const {
        for (const Keyed& keyed : ordered) {
            if (keyed.field.compare(field, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    bool isCopied(const QString& field) const {
        return copied.contains(field, Qt::CaseInsensitive);
    }
};

// The table a database file must hold, with the fields its users read and write, so that a
// file of another kind is refused when it is opened rather than at its first use.
struct TableShape {
    QString table;
    QStringList fields;
    OrderShape order;
};
