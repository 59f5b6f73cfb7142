// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/Formula.h"
#include "reporting/engine/FormulaSql.h"
#include "reporting/engine/ReportPage.h"
#include "reporting/engine/ReportTemplate.h"

#include <QString>
#include <functional>
#include <memory>

class Database;

// A report ready to run: its template read, its selection formula checked against the
// catalogue's fields and translated into the SQL condition that selects its records. Running
// it reads the selected records one by one in the template's order and hands over each
// finished page, so its memory does not grow with the catalogue.
// Every failure raises ReportError with a description for the user.
class ReportEngine {
public:
    // What becomes of the connection that read the catalogue's fields: closed at once, or kept
    // for the run that follows straight away, which then need not open the file again.
    enum class Connection { Close, KeepForFirstRun };

    ReportEngine(const QString& templateFile, const QString& catalogueFile,
                 const QString& selectionFormula, Connection connection = Connection::Close);
    ~ReportEngine();

    const ReportTemplate& layout() const { return m_layout; }
    const QString& catalogueFile() const { return m_catalogueFile; }
    const QList<FormulaField>& fields() const { return m_fields; }
    const Formula& formula() const { return m_formula; }
    // The formula as SQL, as it starts the reading and as it filters a reading that goes on
    // from a key.
    const FormulaSql::Condition& selection() const { return m_selection; }
    const FormulaSql::Condition& selectionAfterKey() const { return m_selectionAfterKey; }

    // Produces the report, opening the catalogue for the time of the run; the number of pages.
    // A template that prints the number of pages has it counted first (ReportPageCount).
    int run(const std::function<void(const ReportPage&)>& sink) const;

    // The connection kept for the first run, once; nullptr when there is none (any more). Used
    // from the thread that made the report.
    std::unique_ptr<Database> takeConnection() const;
    // Closes a kept connection that no run took.
    void closeConnection() const;

    // How the catalogue's fields are read, compared and ordered in the report's statements.
    const TextOrderSql& order() const { return m_order; }

    // What the catalogue holds when the report is made: its fields.
    struct Catalogue {
        QList<FormulaField> fields;
        std::unique_ptr<Database> connection;
    };

private:
    ReportEngine(const QString& templateFile, const QString& catalogueFile,
                 const QString& selectionFormula, Catalogue catalogue);

    QString m_catalogueFile;
    QList<FormulaField> m_fields;
    TextOrderSql m_order;
    ReportTemplate m_layout;
    Formula m_formula;
    FormulaSql::Condition m_selection;
    FormulaSql::Condition m_selectionAfterKey;
    mutable std::unique_ptr<Database> m_connection;
};
