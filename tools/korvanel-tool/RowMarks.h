// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>
#include <set>
#include <vector>

// Rows of an import marked for removal: a bit for each row from the import's first, so ten
// million rows take a little over a megabyte and come back in rowid order. A row outside that
// span (SQLite picks rowids at random once the largest is taken) is kept in a set of its own.
class RowMarks {
public:
    RowMarks(qint64 first, qint64 count);

    void mark(qint64 row);
    bool isMarked(qint64 row) const;
    qint64 count() const { return m_count; }
    // Visits the marked rows, the span's in rowid order first, until visit says to stop: false
    // then.
    bool visit(const std::function<bool(qint64 row)>& visit) const;

private:
    bool inSpan(qint64 row) const;

    qint64 m_first;
    qint64 m_span;
    qint64 m_count = 0;
    std::vector<quint64> m_words;
    std::set<qint64> m_strays;
};
