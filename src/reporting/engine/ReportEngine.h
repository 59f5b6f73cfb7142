#pragma once

#include "reporting/engine/Formula.h"
#include "reporting/engine/ReportPage.h"
#include "reporting/engine/ReportTemplate.h"

#include <QString>
#include <functional>

// A report ready to run: its template read, its selection formula checked against the
// catalogue's fields. Running it reads the catalogue record by record in the template's order
// and hands over each finished page, so its memory does not grow with the catalogue.
// Every failure raises ReportError with a description for the user.
class ReportEngine {
public:
    ReportEngine(const QString& templateFile, const QString& catalogueFile,
                 const QString& selectionFormula);

    const ReportTemplate& layout() const { return m_layout; }
    const QString& catalogueFile() const { return m_catalogueFile; }
    const QList<FormulaField>& fields() const { return m_fields; }
    const Formula& formula() const { return m_formula; }

    // Produces the report, opening the catalogue for the time of the run; the number of pages.
    int run(const std::function<void(const ReportPage&)>& sink) const;

private:
    QString m_catalogueFile;
    QList<FormulaField> m_fields;
    ReportTemplate m_layout;
    Formula m_formula;
};
