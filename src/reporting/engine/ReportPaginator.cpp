// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportPaginator.h"

#include "platform/database/TextOrder.h"

#include <QLocale>
#include <algorithm>

namespace {

// Tolerance for heights summed from millimetre values.
constexpr double Slack = 0.001;

bool printsPageCount(const ReportTemplate::Item& item) {
    return std::any_of(item.pieces.begin(), item.pieces.end(), [](const auto& piece) {
        return piece.kind == ReportTemplate::Piece::Kind::PageCount;
    });
}

} // namespace

ReportPaginator::ReportPaginator(const ReportTemplate& layout, const QDateTime& printed,
                                 int pageCount, Sink sink)
    : m_layout(layout)
    , m_printed(printed)
    , m_pageCount(pageCount)
    , m_sink(std::move(sink)) {}

// Called by the first record or else by finish(), so a report without records still has one page.
void ReportPaginator::start() {
    m_started = true;
    startPage();
    makeRoom(m_layout.height(Band::ReportHeader), false);
    place(Band::ReportHeader, {}, false);
}

void ReportPaginator::addRecord(const QVariantList& values) {
    if (!m_started)
        start();
    const int group = m_layout.groupField();
    if (group >= 0) {
        const QByteArray key = values.at(group).toString().toUtf8();
        // Compared by the text order rather than byte by byte, and only with the open group, so
        // records must come sorted: A, B, A would make three groups.
        if (m_inGroup && TextOrder::compareUtf8(key, m_groupKey) != 0)
            endGroup();
        if (!m_inGroup)
            openGroup(values, key);
    }
    addDetail(values);
}

void ReportPaginator::addCountedGroup(qint64 records) {
    if (records <= 0)
        return;
    if (!m_started)
        start();
    if (m_layout.groupField() >= 0) {
        if (m_inGroup)
            endGroup();
        openGroup({}, {});
    }
    // Heights come from the template's rows and not from values, so empty records break pages just
    // where real ones do.
    for (qint64 record = 0; record < records; ++record)
        addDetail({});
}

void ReportPaginator::openGroup(const QVariantList& values, const QByteArray& key) {
    // Header and first detail are fitted together: with 12 left on the page, a header of 8 and a
    // detail of 6 both move to the next one.
    makeRoom(m_layout.height(Band::GroupHeader) + m_layout.height(Band::Detail), false);
    m_inGroup = true;
    m_groupKey = key;
    m_groupRecords = 0;
    place(Band::GroupHeader, values, false);
}

void ReportPaginator::addDetail(const QVariantList& values) {
    // Room is made before the counts and m_lastValues change. The footer of a page closed here
    // thus leaves this record out, and a repeated group header prints the values of the record
    // before it.
    makeRoom(m_layout.height(Band::Detail), true);
    ++m_records;
    ++m_groupRecords;
    place(Band::Detail, values, false);
    m_lastValues = values;
}

void ReportPaginator::endGroup() {
    // m_inGroup is cleared only at the end, since makeRoom() needs it to repeat the group header
    // above a footer that moves to a new page.
    makeRoom(m_layout.height(Band::GroupFooter), true);
    place(Band::GroupFooter, m_lastValues, false);
    m_inGroup = false;
}

int ReportPaginator::finish() {
    if (!m_started)
        start();
    if (m_inGroup)
        endGroup();
    makeRoom(m_layout.height(Band::ReportFooter), false);
    place(Band::ReportFooter, {}, false);
    // The last page is the total: a report that ends on its first page needs no count.
    if (m_pageCount == 0)
        m_pageCount = m_pages;
    // Closed after the total is set, so that the page footer can print it.
    closePage();
    return m_pages;
}

double ReportPaginator::bottom() const {
    // With paper 297 high, a bottom margin of 15 and a page footer of 10, the other bands must end
    // at 272.
    return m_layout.paperSize().height() - m_layout.margins().bottom() -
           m_layout.height(Band::PageFooter);
}

void ReportPaginator::startPage() {
    ++m_pages;
    m_page = ReportPage();
    m_page.number = m_pages;
    m_y = m_layout.margins().top();
    place(Band::PageHeader, {}, false);
}

void ReportPaginator::closePage() {
    // The footer has a fixed place, however little of the page is filled. The sink gets a
    // reference to m_page, which the next startPage() overwrites, so it must copy what it keeps.
    m_y = bottom();
    place(Band::PageFooter, {}, false);
    if (m_sink)
        m_sink(m_page);
}

void ReportPaginator::makeRoom(double height, bool withinGroup) {
    // The slack keeps a band that fits exactly from moving on through rounding, as when 262 + 10
    // comes out a hair above 272.
    if (m_y + height <= bottom() + Slack)
        return;
    closePage();
    startPage();
    if (withinGroup && m_inGroup && m_layout.repeatsGroupHeader())
        place(Band::GroupHeader, m_lastValues, true);
}

void ReportPaginator::place(Band band, const QVariantList& values, bool continued) {
    for (const ReportTemplate::Row& row : m_layout.rows(band)) {
        // Without a sink no text is made, but the height still counts, so pages break at the same
        // places.
        if (m_sink)
            placeRow(row, m_y, values, continued);
        m_y += row.height;
    }
}

void ReportPaginator::placeRow(const ReportTemplate::Row& row, double top,
                               const QVariantList& values, bool continued) {
    const double left = m_layout.margins().left();
    const double width = m_layout.printableWidth();
    if (row.ruleAbove)
        m_page.rules.emplace_back(left, top, left + width, top);
    if (row.ruleBelow)
        m_page.rules.emplace_back(left, top + row.height, left + width, top + row.height);
    for (const ReportTemplate::Item& item : row.items) {
        // ReportPageSource drops pages with this mark once it learns the total.
        if (m_pageCount == 0 && printsPageCount(item))
            m_page.unknownPageCount = true;
        const double x = item.x.in(width);
        // An item without a width reaches to the right margin: starting at 120 of 180, it gets 60.
        const double w = item.width.value > 0 ? item.width.in(width) : width - x;
        m_page.texts.push_back({QRectF(left + x, top, w, row.height),
                                textOf(item, values, continued), item.font, item.alignment});
    }
}

QString ReportPaginator::textOf(const ReportTemplate::Item& item, const QVariantList& values,
                                bool continued) const {
    using Kind = ReportTemplate::Piece::Kind;
    QString text;
    for (const ReportTemplate::Piece& piece : item.pieces) {
        switch (piece.kind) {
        case Kind::Literal:
            text += piece.text;
            break;
        case Kind::Field:
            // value() gives an invalid variant for an index outside the list, so bands placed
            // without a record print their fields empty.
            text += valueText(values.value(piece.field));
            break;
        case Kind::Media:
            text += mediaText(values);
            break;
        case Kind::PrintDate:
            text += m_printed.date().toString(m_layout.dateFormat());
            break;
        case Kind::PrintTime:
            text += QLocale::system().toString(m_printed.time(), QLocale::ShortFormat);
            break;
        case Kind::PageNumber:
            text += QString::number(m_page.number);
            break;
        case Kind::PageCount:
            text += m_pageCount > 0 ? QString::number(m_pageCount) : QStringLiteral("?");
            break;
        case Kind::RecordCount:
            text += QString::number(m_records);
            break;
        case Kind::GroupCount:
            text += QString::number(m_groupRecords);
            break;
        case Kind::Continued:
            if (continued)
                text += QStringLiteral("(continued)");
            break;
        }
    }
    // An empty piece at either end can leave a space from the literal beside it.
    return text.trimmed();
}

QString ReportPaginator::valueText(const QVariant& value) const {
    // Tested first, as toString() would give "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return value.toString();
}

QString ReportPaginator::mediaText(const QVariantList& values) const {
    static const char* names[] = {"CD", "LP", "Cassette"};
    QStringList owned;
    const std::array<int, 3> fields = m_layout.mediaFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The names must stand in the order of mediaFields(): with the first and third set, the
        // text is "CD, Cassette".
        if (values.value(fields[i]).toBool())
            owned << QString::fromLatin1(names[i]);
    }
    return owned.join(QStringLiteral(", "));
}
