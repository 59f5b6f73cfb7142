// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <vector>

struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

// Entries of the order table made a run at a time, each run sorted and written to an unlinked
// temporary file as it ends, then read back once in the table's order by merging the
// runs: no entry is written or read more than once outside the table itself, and memory stays
// at a run and a small buffer per run for any number of rows. An entry is the columns of a
// statement's row; it sorts by its first keyColumns columns as SQLite orders them (NULL,
// numbers, text to the byte, blobs). Failures raise DatabaseError.
class EntryRuns {
public:
    explicit EntryRuns(int keyColumns);
    ~EntryRuns();
    EntryRuns(const EntryRuns&) = delete;
    EntryRuns& operator=(const EntryRuns&) = delete;

    // Adds an entry of those values to the run being made.
    void add(int count, sqlite3_value** values);
    // Sorts the run being made and writes it out; nothing is added after the merge began.
    void endRun();
    // The entries of all runs in order, one at a time: false after the last.
    bool next();
    // The current entry's column as the result of an SQL function or a virtual table's column.
    void result(sqlite3_context* context, int column) const;
    // The key of the statement's current row, held for comparing entries with it.
    QByteArray keyOf(sqlite3_stmt* row) const;
    // Whether the current entry sorts after that key.
    bool follows(const QByteArray& key) const;

    // Where an entry sorts by its first column's class and first eight bytes, which settle most
    // comparisons without reading the entries.
    struct Sorted {
        int rank = 0;
        quint64 prefix = 0;
        qsizetype at = 0;
    };

private:
    struct Span {
        qint64 offset = 0;
        qint64 size = 0;
    };
    class Cursor;

    bool before(const Sorted& a, const Sorted& b, const char* entryA, const char* entryB) const;
    int compare(const char* a, const char* b) const;
    static void append(QByteArray& into, int count, sqlite3_value** values);
    struct Later {
        const EntryRuns* runs;
        bool operator()(const Cursor* a, const Cursor* b) const;
    };

    void startMerge();

    int m_keyColumns;
    QByteArray m_filling;
    std::unique_ptr<FILE, int (*)(FILE*)> m_file;
    qint64 m_written = 0;
    std::vector<Span> m_spans;
    std::vector<std::unique_ptr<Cursor>> m_cursors;
    // The runs by their next entry, the first on top.
    std::vector<Cursor*> m_heap;
    Cursor* m_current = nullptr;
    bool m_merging = false;
};
