// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <mutex>

class Database;
class ReportEngine;
class ReportPaginator;
class TextOrderSql;

// The number of pages of a report, from a count query with the report's own selection: the
// number of records, or with grouping the size of each group in the report's order, laid out
// as heights alone. No record is read into the program. It may run on a thread of its own,
// with a connection of its own, and be interrupted from another; failures raise ReportError.
class ReportPageCount {
public:
    explicit ReportPageCount(const ReportEngine& report);

    // Opens the catalogue, counts and closes it again.
    int run();
    // Stops a run in progress, which then raises ReportError; safe from any thread.
    void interrupt();
    bool wasInterrupted() const { return m_interrupted; }

private:
    struct Group {
        QString expression; // empty without grouping
        bool bytesTellApart = false;
        bool descending = false;
    };

    int count(Database& database);
    void countRuns(Database& database, const Group& group, ReportPaginator& pages) const;
    QString from(const TextOrderSql& order) const;
    Group groupOf(Database& database) const;
    QString countQuery(Database& database, const Group& group) const;

    const ReportEngine& m_report;
    std::mutex m_mutex;
    Database* m_open = nullptr;
    std::atomic<bool> m_interrupted = false;
};
