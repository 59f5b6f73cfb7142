// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportPage.h"
#include "reporting/engine/ReportTemplate.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariantList>
#include <functional>

// Lays the selected records out on pages as the template's bands say, one record at a time,
// and hands each page over as soon as it is full: only the page being filled is held.
// A band never breaks across pages, and a group header never stands alone at a page's foot.
class ReportPaginator {
public:
    using Sink = std::function<void(const ReportPage&)>;

    // pageCount is the total for {PageCount}, 0 while it is not known, which prints "?"; a
    // null sink only counts the pages.
    ReportPaginator(const ReportTemplate& layout, const QDateTime& printed, int pageCount,
                    Sink sink);

    void addRecord(const QVariantList& values);
    // For counting pages: a run of records that the template groups together (all of them
    // without grouping), of which only the number is known.
    void addCountedGroup(qint64 records);
    // The total for the pages still to come.
    void setPageCount(int pageCount) { m_pageCount = pageCount; }
    // Ends the report; the number of pages.
    int finish();

private:
    using Band = ReportTemplate::Band;

    void start();
    void startPage();
    void closePage();
    // Makes room for height on the current page, breaking to a new page when needed.
    void makeRoom(double height, bool withinGroup);
    void place(Band band, const QVariantList& values, bool continued);
    void placeRow(const ReportTemplate::Row& row, double top, const QVariantList& values,
                  bool continued);
    QString textOf(const ReportTemplate::Item& item, const QVariantList& values,
                   bool continued) const;
    QString valueText(const QVariant& value) const;
    QString mediaText(const QVariantList& values) const;
    void openGroup(const QVariantList& values, const QByteArray& key);
    void addDetail(const QVariantList& values);
    void endGroup();
    double bottom() const;

    const ReportTemplate& m_layout;
    QDateTime m_printed;
    int m_pageCount;
    Sink m_sink;

    bool m_started = false;
    ReportPage m_page;
    double m_y = 0;
    int m_pages = 0;
    int m_records = 0;
    int m_groupRecords = 0;
    bool m_inGroup = false;
    QByteArray m_groupKey;
    QVariantList m_lastValues;
};
