// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaField.h"
#include "reporting/engine/ReportFont.h"
#include "reporting/engine/ReportPage.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <array>

// The layout of a report as the template file "korvanel.rpt" describes it: paper, sorting,
// grouping and the bands (page header, group header, detail and so on), each a list of rows of
// texts with fields in braces. docs/report-template.md describes the file.
class ReportTemplate {
public:
    enum class Band {
        ReportHeader,
        PageHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        ReportFooter,
        PageFooter
    };
    static constexpr int BandCount = 7;

    // A length across the page: millimetres, or a share of the printable width.
    struct Length {
        double value = 0;
        bool percent = false;
        double in(double printableWidth) const {
            return percent ? value * printableWidth / 100 : value;
        }
    };

    struct Piece {
        enum class Kind {
            Literal,
            Field,
            Media,
            PrintDate,
            PrintTime,
            PageNumber,
            PageCount,
            RecordCount,
            GroupCount,
            Continued,
        };
        Kind kind = Kind::Literal;
        QString text;   // Literal
        int field = -1; // Field: index into the table's fields
    };

    struct Item {
        Length x;
        Length width; // 0: up to the right margin
        ReportPage::Alignment alignment = ReportPage::Alignment::Left;
        ReportFont font;
        QList<Piece> pieces;
        int line = 0;
    };

    struct Row {
        double height = 0;
        bool ruleAbove = false;
        bool ruleBelow = false;
        QList<Item> items;
    };

    struct SortKey {
        int field = -1;
        bool descending = false;
    };

    // Reads the template file. The fields are the table's; a field the template names must be
    // one of them. A missing, unreadable or malformed file raises ReportError with the file's
    // name and, for a mistake in it, the line.
    static ReportTemplate load(const QString& path, const QString& table,
                               const QList<FormulaField>& fields);
    static ReportTemplate parse(const QString& text, const QString& fileName, const QString& table,
                                const QList<FormulaField>& fields);

    QString title() const { return m_title; }
    // Width and height as the paper lies, portrait or landscape.
    QSizeF paperSize() const { return m_paperSize; }
    bool isLandscape() const { return m_landscape; }
    QMarginsF margins() const { return m_margins; }
    double printableWidth() const {
        return m_paperSize.width() - m_margins.left() - m_margins.right();
    }
    QList<SortKey> sort() const { return m_sort; }
    // The field whose value starts a new group, or -1 without grouping.
    int groupField() const { return m_groupField; }
    bool repeatsGroupHeader() const { return m_repeatGroupHeader; }
    QString dateFormat() const { return m_dateFormat; }
    bool usesPageCount() const { return m_usesPageCount; }
    // The fields CD, LP and Cassette in this order, for {Media}.
    std::array<int, 3> mediaFields() const { return m_mediaFields; }

    const QList<Row>& rows(Band band) const { return m_bands.at(size_t(band)); }
    double height(Band band) const;

private:
    friend class ReportTemplateReader;

    QString m_title = QStringLiteral("Korvanel Report");
    QSizeF m_paperSize{210, 297};
    bool m_landscape = false;
    QMarginsF m_margins{15, 15, 15, 15};
    QList<SortKey> m_sort;
    int m_groupField = -1;
    bool m_repeatGroupHeader = false;
    QString m_dateFormat = QStringLiteral("yyyy-MM-dd");
    bool m_usesPageCount = false;
    std::array<int, 3> m_mediaFields{-1, -1, -1};
    std::array<QList<Row>, BandCount> m_bands;
};
