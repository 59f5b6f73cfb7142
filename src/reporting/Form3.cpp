// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/Form3.h"

#include "platform/system/Prompts.h"
#include "platform/widgets/LineEditAccessible.h"
#include "platform/widgets/NamedComboBoxAccessible.h"
#include "platform/widgets/Twips.h"
#include "reporting/ReportFormula.h"
#include "reporting/engine/ReportError.h"
#include "state/ProgramState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds the print dialog and turns its two choices into settings of the report control. The
// constructor lays out the widgets, fills them, and hands over the data file and the template.
// Pressing Print copies the destination and the selection formula into the control before the run
// starts, so each attempt follows the texts the boxes hold at that moment. A ReportError from the
// run is shown as a message and the dialog stays open; a run without one hides the Print button.
QComboBox* dropDownCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    // The user may type any text; typing never adds an item to the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

Form3::Form3(const ProgramState& state, Prompts& prompts, ReportConnections& connections,
             QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
    , m_output(prompts, connections)
    , m_report1(m_output) {
    m_output.setPrintedHandler(
        [this](const QString& printer, int job) { emit printed(printer, job); });
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Print Selection"));
    // Modal to the main window only, so that the report's own preview window stays usable.
    setWindowModality(Qt::WindowModal);
    Twips::paintLightGrey(this);
    createControls();
    setGeometry(Twips::rect(1125, 1485, 7245, 2400));
    // Freezes the size that setGeometry has just given the window, so it has to come after that
    // call.
    setFixedSize(size());
    // Fills the combo boxes, whose pointers are null until createControls() has run.
    load();
}

void Form3::createControls() {
    m_label1 = Twips::placed(new QLabel(QStringLiteral("Print Destination"), this),
                             QStringLiteral("Label1"), {2880, 210, 1515, 270});
    m_destination = Twips::placed(dropDownCombo(this), QStringLiteral("cmddestination"),
                                  {4560, 165, 2535, 300});
    m_label2 = Twips::placed(new QLabel(QStringLiteral("Records To Print"), this),
                             QStringLiteral("Label2"), {45, 945, 1545, 285});
    m_criteria =
        Twips::placed(dropDownCombo(this), QStringLiteral("cmdcriteria"), {1710, 885, 5385, 300});
    m_print = Twips::placed(new QPushButton(QStringLiteral("Print"), this),
                            QStringLiteral("cmdPrint"), {5430, 1800, 825, 390});
    m_cancel = Twips::placed(new QPushButton(QStringLiteral("Cancel"), this),
                             QStringLiteral("cmdCancel"), {6345, 1800, 750, 390});
    for (QLabel* label : {m_label1, m_label2}) {
        label->setAutoFillBackground(true);
        label->setPalette(palette());
    }
    m_label1->setBuddy(m_destination);
    m_label2->setBuddy(m_criteria);
    // Screen readers name each box and its text field by the label beside it.
    NamedComboBoxAccessible::install();
    LineEditAccessible::install();
    for (auto [label, combo] :
         {std::pair{m_label1, m_destination}, std::pair{m_label2, m_criteria}}) {
        combo->setAccessibleName(label->text());
        // lineEdit() is null for a box that is not editable; dropDownCombo() makes both boxes
        // editable, so the pointer can be used here.
        combo->lineEdit()->setAccessibleName(label->text());
    }
    // Enter prints, unless the keyboard is on Cancel.
    m_print->setDefault(true);
    // Tab order: destination, records, Cancel, Print.
    setTabOrder(m_destination, m_criteria);
    setTabOrder(m_criteria, m_cancel);
    setTabOrder(m_cancel, m_print);
    connect(m_print, &QPushButton::clicked, this, &Form3::cmdPrintClick);
    connect(m_cancel, &QPushButton::clicked, this, &Form3::cmdCancelClick);
}

void Form3::load() {
    m_destination->addItems({ToWindow, ToPrinter});
    m_criteria->addItems({CurrentArtistRecords, SelectedRecords});
    // The starting texts are the same constants that setDestination() and setSelectionFormula()
    // compare with, so pressing Print without touching a box matches a branch in each.
    m_destination->setCurrentText(ToWindow);
    m_criteria->setCurrentText(CurrentArtistRecords);
    const ProgramFiles files = m_state.files();
    m_report1.setDataFiles(0, files.catalogue());
    m_report1.setReportFileName(files.reportTemplate());
}

// Matches the whole text, letter case included. Typed text that equals neither constant sets
// nothing, and the control keeps the destination it had before.
void Form3::setDestination() {
    const QString text = m_destination->currentText();
    if (text == ToWindow) {
        m_report1.setDestination(ReportControl::ToWindow);
    } else if (text == ToPrinter) {
        m_report1.setDestination(ReportControl::ToPrinter);
        m_report1.setCopiesToPrinter(1);
    }
}

// Builds the formula anew at each press from the state, which the dialog holds by reference, so
// values changed since the dialog opened are taken into account. Text that equals neither constant
// leaves the control's formula as it was.
void Form3::setSelectionFormula() {
    const QString text = m_criteria->currentText();
    if (text == CurrentArtistRecords)
        m_report1.setSelectionFormula(ReportFormula::forCurrentArtist(m_state.CurrentArtist));
    else if (text == SelectedRecords)
        m_report1.setSelectionFormula(ReportFormula::forSelectionCriteria(m_state));
}

void Form3::cmdPrintClick() {
    setDestination();
    setSelectionFormula();
    // FormulaError derives from ReportError, so a formula refused during the run would end up in
    // this handler as well.
    try {
        m_report1.setAction(ReportControl::RunReport);
    } catch (const ReportError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkOnly);
        return;
    }
    // A report is produced once per opening of the dialog.
    m_print->hide();
}

void Form3::cmdCancelClick() {
    // The parent is optional and defaults to null; without one there is no window to enable.
    if (parentWidget())
        parentWidget()->setEnabled(true);
    reject();
}
