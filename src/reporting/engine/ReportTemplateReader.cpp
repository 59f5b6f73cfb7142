// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportTemplateReader.h"

#include "reporting/engine/ReportError.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Band = ReportTemplate::Band;
using Piece = ReportTemplate::Piece;

// A point is 1/72 inch and an inch 25.4 mm, so 10 points are about 3.53 mm.
constexpr double PointInMillimetres = 25.4 / 72;

// startSection() compares name with the heading after lower-casing it and collapsing its spaces,
// so an entry must be written in lower case with single spaces.
struct Section {
    const char* name;
    std::optional<Band> band; // none for [report]
};

const Section sections[] = {
    {"report", std::nullopt},
    {"report header", Band::ReportHeader},
    {"page header", Band::PageHeader},
    {"group header", Band::GroupHeader},
    {"detail", Band::Detail},
    {"group footer", Band::GroupFooter},
    {"report footer", Band::ReportFooter},
    {"page footer", Band::PageFooter},
};

// Millimetres of the upright sheet; check() swaps the sides for landscape.
struct Paper {
    const char* name;
    double width;
    double height;
};

const Paper papers[] = {
    {"A3", 297, 420},         {"A4", 210, 297},        {"A5", 148, 210},
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

// A word in braces with a meaning of its own. placeholder() tries these, in any letter case,
// before it looks among the table's fields.
struct Special {
    const char* name;
    Piece::Kind kind;
};

const Special specials[] = {
    {"Media", Piece::Kind::Media},           {"PrintDate", Piece::Kind::PrintDate},
    {"PrintTime", Piece::Kind::PrintTime},   {"PageNumber", Piece::Kind::PageNumber},
    {"PageCount", Piece::Kind::PageCount},   {"RecordCount", Piece::Kind::RecordCount},
    {"GroupCount", Piece::Kind::GroupCount}, {"Continued", Piece::Kind::Continued},
};

// Gives the name that messages use for a band. The [report] entry holds no band, so it never
// equals the one asked for.
QString bandName(Band band) {
    for (const Section& section : sections) {
        if (section.band == band)
            return QString::fromLatin1(section.name);
    }
    return {};
}

// Splits at runs of whitespace and drops empty parts, so a blank text gives an empty list. A
// caller that takes the first word must know that there is one.
QStringList words(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A piece of the file as a message quotes it: at most 40 characters, and what cannot be shown
// as a question mark, so that a line of any length or of binary junk gives a readable message.
QString shown(QStringView text) {
    constexpr qsizetype Longest = 40;
    QString result;
    // Half of a surrogate pair is not printable by itself, so surrogates are let through to keep
    // characters outside the basic plane whole.
    for (const QChar c : text.first(std::min(text.size(), Longest)))
        result += c.isPrint() || c.isSurrogate() ? c : QChar(u'?');
    // The cut at 40 can fall between the halves of a pair; the first half left over is dropped.
    if (!result.isEmpty() && result.back().isHighSurrogate())
        result.chop(1);
    if (text.size() > Longest)
        result += QChar(0x2026);
    return result;
}

// The bands in which checkPlaceholder() lets a field or {Media} stand.
bool isRecordBand(Band band) {
    return band == Band::GroupHeader || band == Band::Detail || band == Band::GroupFooter;
}

} // namespace

// Pieces, sort keys and the group field store positions in fields, so whoever fills in the
// finished template must supply values in this same order.
ReportTemplateReader::ReportTemplateReader(const QString& fileName, const QString& table,
                                           const QList<FormulaField>& fields)
    : m_fileName(fileName)
    , m_table(table)
    , m_fields(fields) {}

// Reads line by line into m_template, then has check() test what depends on several lines
// together. Nothing is reset here: the sections seen and the rows gathered stay, so each text
// needs a reader of its own. Trimming also removes the carriage return of a Windows line end.
ReportTemplate ReportTemplateReader::read(const QString& text) {
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_line = int(i) + 1;
        readLine(lines.at(i).trimmed());
    }
    check();
    return m_template;
}

// Reports the line being read. Once read() has gone through the text, m_line stands at the last
// line, so the checks that follow pass a remembered line to failAt() instead.
void ReportTemplateReader::fail(const QString& reason) const {
    failAt(m_line, reason);
}

// Ends the reading by throwing, which is why callers go on after a failed test as if it had
// passed, and why value-returning methods can end with a call to fail().
void ReportTemplateReader::failAt(int line, const QString& reason) const {
    throw ReportError(QStringLiteral("The report template %1 has an error in line %2: %3.")
                          .arg(m_fileName)
                          .arg(line)
                          .arg(reason));
}

void ReportTemplateReader::readLine(const QString& line) {
    if (line.isEmpty() || line.startsWith(u'#'))
        return;
    if (line.startsWith(u'['))
        return startSection(line);
    // m_band is empty both before the first section and inside [report]; m_inSection tells the two
    // apart.
    if (!m_inSection)
        fail(QStringLiteral("\"%1\" stands before the first [section]").arg(shown(line)));
    if (!m_band)
        return readSetting(line);
    // The line is trimmed and not empty, so there is a first word.
    const QString keyword = words(line).constFirst().toLower();
    if (keyword == QLatin1String("row"))
        return readRow(line);
    if (keyword == QLatin1String("text"))
        return readText(line);
    fail(QStringLiteral("a band holds \"row\" and \"text\" lines, not \"%1\"").arg(shown(line)));
}

// Switches the state that decides how the following lines are read: [report] leaves m_band empty
// and leads to readSetting(), any other section to rows and texts. "[ Page  Header ]" is taken as
// "page header".
void ReportTemplateReader::startSection(const QString& line) {
    if (!line.endsWith(u']'))
        fail(QStringLiteral("the section name %1 has no closing ]").arg(shown(line)));
    const QString name = line.mid(1, line.size() - 2).simplified().toLower();
    for (const Section& section : sections) {
        if (name != QLatin1String(section.name))
            continue;
        if (m_seen.contains(name))
            fail(QStringLiteral("the section [%1] appears a second time").arg(shown(name)));
        // Each text copies m_font when it is read, so a font set after a band would miss the texts
        // already there.
        if (!section.band && !m_seen.isEmpty())
            fail(QStringLiteral("[report] comes first, before the bands that use its font"));
        m_seen << name;
        m_inSection = true;
        m_band = section.band;
        // Without this, a text line right after the heading would join the last row of the section
        // before.
        m_row = nullptr;
        if (m_band)
            m_bandLines[size_t(*m_band)] = m_line;
        return;
    }
    fail(QStringLiteral("there is no section [%1]; the sections are [report], [report "
                        "header], [page header], [group header], [detail], [group footer], "
                        "[report footer] and [page footer]")
             .arg(shown(name)));
}

// Splits at the first =, so a value such as a title may contain further ones. A setting given
// twice takes its last value.
void ReportTemplateReader::readSetting(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        fail(QStringLiteral("a setting is written as name = value, not \"%1\"").arg(shown(line)));
    const QString key = line.left(equals).simplified().toLower();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QLatin1String("title"))
        m_template.m_title = value;
    else if (key == QLatin1String("paper"))
        readPaper(value);
    else if (key == QLatin1String("orientation"))
        readOrientation(value);
    else if (key == QLatin1String("margins"))
        readMargins(value);
    else if (key == QLatin1String("font"))
        readFont(value);
    else if (key == QLatin1String("sort"))
        readSort(value);
    else if (key == QLatin1String("group")) {
        m_template.m_groupField = fieldIndex(value);
        // The sort setting may come later in the section, so checkGrouping() compares the two at
        // the end and names this line if they disagree.
        m_groupLine = m_line;
    } else if (key == QLatin1String("repeat group header"))
        m_template.m_repeatGroupHeader = yesOrNo(value);
    else if (key == QLatin1String("date format"))
        readDateFormat(value);
    else
        fail(QStringLiteral("there is no setting \"%1\"").arg(shown(key)));
}

// Keeps the upright size in m_paper; check() turns it when the orientation is known, so the two
// settings may come in either order. m_pageLine marks the latest of paper, orientation and
// margins, the line blamed when too little room is left.
void ReportTemplateReader::readPaper(const QString& value) {
    m_pageLine = m_line;
    for (const Paper& paper : papers) {
        if (value.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
            m_paper = QSizeF(paper.width, paper.height);
            return;
        }
    }
    fail(QStringLiteral("the paper \"%1\" is not one of A3, A4, A5, Letter and Legal")
             .arg(shown(value)));
}

void ReportTemplateReader::readOrientation(const QString& value) {
    m_pageLine = m_line;
    if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
        m_template.m_landscape = false;
    else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
        m_template.m_landscape = true;
    else
        fail(QStringLiteral("the orientation is portrait or landscape, not \"%1\"")
                 .arg(shown(value)));
}

// Takes the lengths in the order QMarginsF expects: left, top, right, bottom. Each is tested alone
// here; whether they leave room on the paper is up to check().
void ReportTemplateReader::readMargins(const QString& value) {
    m_pageLine = m_line;
    const QStringList parts = words(value);
    if (parts.size() != 4)
        fail(QStringLiteral("margins are four lengths in millimetres: left, top, right and "
                            "bottom"));
    std::array<double, 4> mm{};
    for (size_t i = 0; i < mm.size(); ++i)
        mm[i] = number(parts.at(qsizetype(i)), 0, 200);
    m_template.m_margins = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
}

void ReportTemplateReader::readFont(const QString& value) {
    // The last comma separates the size, so a family may contain commas. A comma at position 0
    // means that the family is missing and is refused like no comma at all.
    const qsizetype comma = value.lastIndexOf(u',');
    if (comma <= 0)
        fail(QStringLiteral("the font is written as family, points (for example Liberation "
                            "Sans, 10)"));
    m_font.family = value.left(comma).trimmed();
    m_font.points = number(value.mid(comma + 1).trimmed(), 4, 72);
}

// The order of the list is the order of the sort keys. With fields Artist and Year, "Artist, Year
// descending" gives Artist ascending, then Year descending. An empty part, as after a trailing
// comma, is an error. Clearing first makes a second sort line replace the first instead of adding
// to it.
void ReportTemplateReader::readSort(const QString& value) {
    m_template.m_sort.clear();
    for (const QString& part : value.split(u',')) {
        const QStringList tokens = words(part);
        if (tokens.isEmpty() || tokens.size() > 2)
            fail(QStringLiteral("sort lists fields, each optionally followed by ascending or "
                                "descending, separated by commas"));
        ReportTemplate::SortKey key{fieldIndex(tokens.first()), false};
        if (tokens.size() == 2) {
            const QString direction = tokens.at(1).toLower();
            if (direction != QLatin1String("ascending") && direction != QLatin1String("descending"))
                fail(QStringLiteral("a sort field is followed by ascending or descending, not "
                                    "\"%1\"")
                         .arg(shown(tokens.at(1))));
            key.descending = direction == QLatin1String("descending");
        }
        m_template.m_sort << key;
    }
}

void ReportTemplateReader::readDateFormat(const QString& value) {
    if (value.isEmpty())
        fail(QStringLiteral("the date format is empty"));
    m_template.m_dateFormat = value;
}

bool ReportTemplateReader::yesOrNo(const QString& value) const {
    if (value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return false;
    fail(QStringLiteral("the value is yes or no, not \"%1\"").arg(shown(value)));
}

// Both bounds are allowed values: a font size of 4 or 72 passes, 73 does not.
double ReportTemplateReader::number(const QString& text, double lowest, double highest) const {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" is not a number").arg(shown(text)));
    if (value < lowest || value > highest)
        fail(QStringLiteral("%1 lies outside %2 to %3").arg(shown(text)).arg(lowest).arg(highest));
    return value;
}

// Keeps a percentage as a share instead of working it out, because the printable width is settled
// only in check(). "50%" becomes 50 with percent set, which is 90 mm on a printable width of 180
// mm.
ReportTemplate::Length ReportTemplateReader::length(const QString& text) const {
    if (text.endsWith(u'%'))
        return {number(text.chopped(1), 0, 100), true};
    return {number(text, 0, 1000), false};
}

// Accepts a bare field name or one with the table in front, both in any letter case. The part
// before the first dot must be this report's table. The result is the position in m_fields; an
// unknown name throws, so callers never see -1.
int ReportTemplateReader::fieldIndex(const QString& name) const {
    QString bare = name;
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        if (name.left(dot).compare(m_table, Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("the report reads table %1, not %2")
                     .arg(m_table, shown(name.left(dot))));
        bare = name.mid(dot + 1);
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(bare, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    fail(QStringLiteral("table %1 has no field %2").arg(m_table, shown(name)));
}

// Options may come in any order, and "rule" can be given twice to get a line above and one below.
// One that needs a value but ends the line falls through to the error at the end.
void ReportTemplateReader::readRow(const QString& line) {
    QStringList tokens = words(line);
    tokens.removeFirst();
    ReportTemplate::Row row;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString word = tokens.at(i).toLower();
        const bool hasValue = i + 1 < tokens.size();
        if (word == QLatin1String("height") && hasValue)
            row.height = number(tokens.at(++i), 0.5, 300);
        else if (word == QLatin1String("rule") && hasValue) {
            const QString where = tokens.at(++i).toLower();
            if (where == QLatin1String("above"))
                row.ruleAbove = true;
            else if (where == QLatin1String("below"))
                row.ruleBelow = true;
            else
                fail(QStringLiteral("a rule lies above or below its row, not \"%1\"")
                         .arg(shown(where)));
        } else
            fail(QStringLiteral("a row takes height <millimetres>, rule above and rule below, "
                                "not \"%1\"")
                     .arg(shown(tokens.at(i))));
    }
    QList<ReportTemplate::Row>& band = m_template.m_bands[size_t(*m_band)];
    band << row;
    // Points into the band's list, so it holds until the next row is appended, which sets it anew,
    // or until a new section clears it.
    m_row = &band.last();
    // A height that is given is at least 0.5, so 0 means that none was. The row then grows with
    // its texts in readText().
    m_rowHasHeight = row.height > 0;
}

// Only the first colon divides the line: options stand before it, and the text to print may
// contain more colons.
void ReportTemplateReader::readText(const QString& line) {
    if (!m_row)
        fail(QStringLiteral("a text belongs to a row: write a \"row\" line before it"));
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        fail(QStringLiteral("a text line ends in a colon followed by the text to print"));
    QStringList tokens = words(line.left(colon));
    // readLine() has matched the first word as exactly "text", so it stands before the colon and
    // can be removed.
    tokens.removeFirst();
    if (tokens.isEmpty())
        fail(QStringLiteral("a text needs its position from the left margin"));
    ReportTemplate::Item item;
    item.line = m_line;
    // Starts from the font of [report]; size, bold and italic then change this item's copy and
    // leave m_font alone for the next text.
    item.font = m_font;
    item.x = length(tokens.first());
    for (qsizetype i = 1; i < tokens.size(); ++i)
        readTextOption(item, tokens, i);
    item.pieces = pieces(line.mid(colon + 1).trimmed());
    m_row->items << item;
    // The tallest text decides: 10 points need 10 * 25.4 / 72 * 1.35, about 4.76 mm, and a
    // 12-point text in the same row raises it to about 5.72 mm. A height written in the row line
    // is kept even if a text is larger.
    if (!m_rowHasHeight)
        m_row->height = std::max(m_row->height, item.font.points * PointInMillimetres * 1.35);
}

// Reads one option at i. The index is shared with the loop in readText(), so an option with a
// value moves it onto that value and the loop goes on behind it: "width 40 bold" takes two rounds,
// not three.
void ReportTemplateReader::readTextOption(ReportTemplate::Item& item, const QStringList& tokens,
                                          qsizetype& i) const {
    const QString word = tokens.at(i).toLower();
    const bool hasValue = i + 1 < tokens.size();
    if (word == QLatin1String("width") && hasValue)
        item.width = length(tokens.at(++i));
    else if (word == QLatin1String("size") && hasValue)
        item.font.points = number(tokens.at(++i), 4, 72);
    else if (word == QLatin1String("left"))
        item.alignment = ReportPage::Alignment::Left;
    else if (word == QLatin1String("center"))
        item.alignment = ReportPage::Alignment::Center;
    else if (word == QLatin1String("right"))
        item.alignment = ReportPage::Alignment::Right;
    else if (word == QLatin1String("bold"))
        item.font.bold = true;
    else if (word == QLatin1String("italic"))
        item.font.italic = true;
    else
        fail(QStringLiteral("a text takes width <length>, size <points>, left, center, right, "
                            "bold and italic, not \"%1\"")
                 .arg(shown(tokens.at(i))));
}

// Cuts the text into literals and placeholders in printing order. "Page {PageNumber} of
// {PageCount}" gives the literal "Page ", the page number, the literal " of " and the page count.
// An empty text gives no pieces.
QList<Piece> ReportTemplateReader::pieces(const QString& content) {
    QList<Piece> result;
    QString literal;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        const bool doubled = i + 1 < content.size() && content.at(i + 1) == c;
        // A doubled brace stands for the brace itself and must be tested before the single ones:
        // "{{x}}" prints as {x}.
        if ((c == u'{' || c == u'}') && doubled) {
            literal += c;
            ++i;
            continue;
        }
        if (c == u'}')
            fail(QStringLiteral("a } stands without its {; write }} for the brace itself"));
        if (c != u'{') {
            literal += c;
            continue;
        }
        // The nearest } closes the field, even if another follows it: "{Year}}}" is the field Year
        // and then a literal brace.
        const qsizetype close = content.indexOf(u'}', i + 1);
        if (close < 0)
            fail(QStringLiteral("the field that starts at {%1 has no closing }")
                     .arg(shown(content.mid(i + 1, 12))));
        if (!literal.isEmpty())
            result << Piece{Piece::Kind::Literal, literal, -1};
        literal.clear();
        result << placeholder(content.mid(i + 1, close - i - 1).trimmed());
        // Continues behind the closing brace, which would otherwise be reported as one without its
        // {.
        i = close;
    }
    if (!literal.isEmpty())
        result << Piece{Piece::Kind::Literal, literal, -1};
    return result;
}

// Turns the name between braces into a piece and notes in the template what it calls for: the
// fields behind {Media}, or that the page total is used. Pieces are read only inside a band, so
// m_band has a value.
Piece ReportTemplateReader::placeholder(const QString& name) {
    const Band band = *m_band;
    for (const Special& special : specials) {
        if (name.compare(QLatin1String(special.name), Qt::CaseInsensitive) != 0)
            continue;
        checkPlaceholder(special.kind, band, name);
        if (special.kind == Piece::Kind::Media)
            bindMediaFields();
        if (special.kind == Piece::Kind::PageCount)
            m_template.m_usesPageCount = true;
        return {special.kind, {}, -1};
    }
    // A field that shares its name with one of the specials is reached by putting the table in
    // front, since the special names are compared with the whole text. The lookup comes before the
    // band check, so a misspelt name is reported as unknown in any band.
    const int field = fieldIndex(name);
    checkPlaceholder(Piece::Kind::Field, band, name);
    return {Piece::Kind::Field, {}, field};
}

// Refuses placeholders in bands where they have no meaning. Kinds without a rule here, such as
// {PageNumber} and {RecordCount}, may stand in any band.
void ReportTemplateReader::checkPlaceholder(Piece::Kind kind, Band band,
                                            const QString& name) const {
    const bool recordValue = kind == Piece::Kind::Field || kind == Piece::Kind::Media;
    if (recordValue && !isRecordBand(band))
        fail(QStringLiteral("{%1} is a value of a record; the %2 band has none")
                 .arg(shown(name), bandName(band)));
    if (kind == Piece::Kind::GroupCount && band != Band::Detail && band != Band::GroupFooter)
        fail(QStringLiteral("{GroupCount} counts the records of a group; use it in the detail "
                            "or the group footer"));
    if (kind == Piece::Kind::Continued && band != Band::GroupHeader)
        fail(QStringLiteral("{Continued} marks a repeated group header; use it in the group "
                            "header"));
}

// Runs only when a template uses {Media}, so a table without these three fields still serves other
// templates. If one is missing, fieldIndex() reports the line with {Media}.
void ReportTemplateReader::bindMediaFields() {
    const char* names[] = {"CD", "LP", "Cassette"};
    for (size_t i = 0; i < 3; ++i)
        m_template.m_mediaFields[i] = fieldIndex(QString::fromLatin1(names[i]));
}

// Tests the finished template as a whole. The paper size comes first because printableWidth() is
// worked out from it: A4 in landscape with margins of 15 mm is 297 by 210 mm and leaves 267 by 180
// mm to print on.
void ReportTemplateReader::check() {
    m_template.m_paperSize = m_template.m_landscape ? m_paper.transposed() : m_paper;
    const double width = m_template.printableWidth();
    const double height = m_template.m_paperSize.height() - m_template.m_margins.top() -
                          m_template.m_margins.bottom();
    if (width < 20 || height < 20)
        failAt(m_pageLine, QStringLiteral("the margins leave less than 20 mm of paper"));
    checkGrouping();
    for (const QList<ReportTemplate::Row>& band : m_template.m_bands) {
        for (const ReportTemplate::Row& row : band) {
            for (const ReportTemplate::Item& item : row.items)
                checkPlace(item, width);
        }
    }
    checkHeights(height);
}

// A group begins where the value of the group field changes, so the records must be sorted by it
// before anything else. Grouping by Artist works with "Artist, Year" but not with "Year, Artist".
// A group section without rows is accepted even if no group field is set.
void ReportTemplateReader::checkGrouping() const {
    const int group = m_template.m_groupField;
    for (Band band : {Band::GroupHeader, Band::GroupFooter}) {
        if (group < 0 && !m_template.rows(band).isEmpty())
            failAt(m_bandLines[size_t(band)],
                   QStringLiteral("a %1 needs a group field in [report]").arg(bandName(band)));
    }
    if (group >= 0 && (m_template.m_sort.isEmpty() || m_template.m_sort.first().field != group))
        failAt(m_groupLine, QStringLiteral("the group field must be the first sort field, so "
                                           "that each group's records come together"));
}

int ReportTemplateReader::bandLine(Band band) const {
    const int line = m_bandLines[size_t(band)];
    return line > 0 ? line : std::max(m_bandLines[size_t(Band::PageHeader)], 1);
}

// A width of 0 means up to the right margin, so such a text only has to start inside the printable
// width. On 180 mm, x 120 with width 60 just fits and width 61 does not.
void ReportTemplateReader::checkPlace(const ReportTemplate::Item& item,
                                      double printableWidth) const {
    const double x = item.x.in(printableWidth);
    const double w = item.width.in(printableWidth);
    // The 0.01 mm absorbs rounding when percentages are turned into millimetres.
    if (x >= printableWidth || x + w > printableWidth + 0.01)
        failAt(item.line, QStringLiteral("the text reaches past the printable width of %1 mm")
                              .arg(printableWidth, 0, 'f', 1));
}

// Makes sure that each band fits on a page of its own between page header and footer. A group
// header is measured together with one detail, so that a page can hold the start of a group. With
// 267 mm to print on and 30 mm of header and footer, a detail of 226 mm passes alone but fails
// under a group header of 12 mm, as 30 + 238 is 268.
void ReportTemplateReader::checkHeights(double printableHeight) const {
    const double frame = m_template.height(Band::PageHeader) + m_template.height(Band::PageFooter);
    const double groupStart =
        m_template.height(Band::GroupHeader) + m_template.height(Band::Detail);
    for (Band band : {Band::ReportHeader, Band::Detail, Band::GroupHeader, Band::GroupFooter,
                      Band::ReportFooter}) {
        // Without a group field, checkGrouping() has already ruled out rows in this band.
        if (band == Band::GroupHeader && m_template.m_groupField < 0)
            continue;
        const double needed = band == Band::GroupHeader ? groupStart : m_template.height(band);
        if (frame + needed > printableHeight)
            failAt(bandLine(band),
                   QStringLiteral("the %1 does not fit on a page between the page header and "
                                  "the page footer")
                       .arg(bandName(band)));
    }
}
