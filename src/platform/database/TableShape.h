#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Text fields that the program orders and compares through a sort key kept beside them (see
// TextOrder): a plain blob column, so other programs can still write the table. Rows they
// insert or change are noted by triggers in plain SQL and get their keys when the program
// next opens the file.
struct SortKeyShape {
    struct Keyed {
        QString field;
        QString key;
    };
    QList<Keyed> fields;
    // Serves the order of the keys and, holding the criteria's fields after them, the criteria.
    QString index;
    QStringList indexColumns;
    QString staleRows; // rowids of the rows whose keys another program's write left stale
    QString insertTrigger;
    QString updateTrigger;
    QString rulesTable;         // the text order the stored keys were made with
    QStringList retiredIndexes; // indexes of older versions that the keys' index replaces

    bool isEmpty() const { return fields.isEmpty(); }
    // The key column of a field, or an empty text for a field without one.
    QString keyOf(const QString& field) const {
        for (const Keyed& keyed : fields) {
            if (keyed.field.compare(field, Qt::CaseInsensitive) == 0)
                return keyed.key;
        }
        return {};
    }
    bool isKey(const QString& column) const {
        for (const Keyed& keyed : fields) {
            if (keyed.key.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

// The table a database file must hold, with the fields its users read and write, so that a
// file of another kind is refused when it is opened rather than at its first use.
struct TableShape {
    QString table;
    QStringList fields;
    SortKeyShape sortKeys;
};
