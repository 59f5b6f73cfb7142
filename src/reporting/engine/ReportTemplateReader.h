// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportTemplate.h"

#include <QStringList>
#include <array>
#include <optional>

// Reads a template line by line; every mistake is reported with the file's name and the line.
class ReportTemplateReader {
public:
    ReportTemplateReader(const QString& fileName, const QString& table,
                         const QList<FormulaField>& fields);
    ReportTemplate read(const QString& text);

private:
    using Band = ReportTemplate::Band;
    using Piece = ReportTemplate::Piece;

    // Being noreturn, both fail functions can leave only by an exception or by ending the program,
    // so a function with a result may end in a call to one of them without a return of its own.
    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void failAt(int line, const QString& reason) const;
    void readLine(const QString& line);
    void startSection(const QString& line);
    void readSetting(const QString& line);
    void readPaper(const QString& value);
    void readOrientation(const QString& value);
    void readMargins(const QString& value);
    void readFont(const QString& value);
    void readSort(const QString& value);
    void readDateFormat(const QString& value);
    bool yesOrNo(const QString& value) const;
    double number(const QString& text, double lowest, double highest) const;
    ReportTemplate::Length length(const QString& text) const;
    int fieldIndex(const QString& name) const;
    void readRow(const QString& line);
    void readText(const QString& line);
    // The index is passed by reference, so an option can use up the tokens that follow it and the
    // caller carries on from wherever the index was left.
    void readTextOption(ReportTemplate::Item& item, const QStringList& tokens, qsizetype& i) const;
    QList<Piece> pieces(const QString& content);
    Piece placeholder(const QString& name);
    void checkPlaceholder(Piece::Kind kind, Band band, const QString& name) const;
    void bindMediaFields();
    void check();
    void checkGrouping() const;
    int bandLine(Band band) const;
    void checkPlace(const ReportTemplate::Item& item, double printableWidth) const;
    void checkHeights(double printableHeight) const;

    QString m_fileName;
    QString m_table;
    QList<FormulaField> m_fields;
    ReportTemplate m_template;
    // Starts as an upright A4 sheet in millimetres.
    QSizeF m_paper{210, 297};
    ReportFont m_font;
    int m_line = 0;
    // Starts at 1, which is already a real line number, while m_line starts at 0, before the first
    // line.
    int m_groupLine = 1;
    int m_pageLine = 1;
    bool m_inSection = false;
    // Empty is a state of its own, apart from every band, so test it before reading the value.
    std::optional<Band> m_band;
    // Not owned, as the class has no destructor to delete it. It is good only while the row stays
    // where it is in memory; whatever moves or removes that row leaves it dangling.
    ReportTemplate::Row* m_row = nullptr;
    bool m_rowHasHeight = false;
    QStringList m_seen;
    // The empty braces matter: they set each band's slot to 0 instead of leaving it undefined.
    std::array<int, ReportTemplate::BandCount> m_bandLines{};
};
