#include "RecordDisplay.h"

#include "CategoryField.h"
#include "ErrorBox.h"
#include "app/Form1.h"
#include "app/ProgramState.h"
#include "platform/DataControl.h"
#include "platform/DatabaseError.h"
#include "platform/RecordSet.h"
#include "platform/SSCheck.h"
#include "platform/SSOption.h"
#include "platform/SSPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

RecordDisplay::RecordDisplay(Form1& form)
    : QObject(&form)
    , m_form(form) {
    setObjectName(QStringLiteral("RecordDisplay"));
    connect(form.Text1(), &QLineEdit::textChanged, this, &RecordDisplay::artistChanged);
    connect(form.Text2(), &QLineEdit::textChanged, this, &RecordDisplay::titleChanged);
    connect(form.Data1(), &DataControl::aboutToLeaveRecord, this, &RecordDisplay::ResetHighlights);
}

// The data control announces a fill through the Artist box alone, so the Artist handling runs
// the whole Title handling as well.
void RecordDisplay::artistChanged(const QString& artist) {
    m_form.state().CurrentArtist = artist;
    titleChanged();
    passFocusOnWhenFull(artist);
}

void RecordDisplay::titleChanged() {
    showRecordOrReport();
    passFocusOnWhenFull(m_form.Text2()->text());
}

// A change notification cannot hand a failure back to whoever changed the text, so it is
// reported here.
void RecordDisplay::showRecordOrReport() {
    try {
        ShowCategoryAndMedia();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkExclamation);
    }
}

// The Tab goes through the event queue, so it reaches the focused control after the change
// has been handled, as a key the user pressed would.
void RecordDisplay::passFocusOnWhenFull(const QString& text) {
    if (text.toUcs4().size() != FullLength)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    const QString tab = QStringLiteral("\t");
    QCoreApplication::postEvent(focused,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, tab));
    QCoreApplication::postEvent(
        focused, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, tab));
}

void RecordDisplay::ShowCategoryAndMedia() {
    const RecordSet* set = m_form.Data1()->recordSet();
    if (!set || set->AtEnd())
        return;
    const QVariant category = set->FieldValue(QStringLiteral("Category"));
    const CategoryField::Names& names = m_form.state().CategoryNames;
    // Every option is visited, so of two equal names the later one stays selected.
    bool MatchMarker = false;
    for (int i = 0; i < 10; ++i) {
        const bool match = CategoryField::names(category, names.at(size_t(i)));
        m_form.Opt1(i)->setChecked(match);
        MatchMarker = MatchMarker || match;
    }
    if (!m_addingRecord && !MatchMarker)
        m_form.Opt1(CategoryField::Other)->setChecked(true);
    m_form.ChkCD()->setChecked(set->FieldValue(QStringLiteral("CD")).toBool());
    m_form.ChkLP()->setChecked(set->FieldValue(QStringLiteral("LP")).toBool());
    m_form.ChkCassette()->setChecked(set->FieldValue(QStringLiteral("Cassette")).toBool());
}

void RecordDisplay::ClearCategoryAndMedia() {
    for (int i = 0; i < 10; ++i)
        m_form.Opt1(i)->setChecked(false);
    for (SSCheck* check : {m_form.ChkCD(), m_form.ChkLP(), m_form.ChkCassette()})
        check->setChecked(false);
}

void RecordDisplay::ResetHighlights() {
    setEntryBackground(m_form.Text1(), EntryBackground);
    setEntryBackground(m_form.Text2(), EntryBackground);
    for (SSCheck* check : {m_form.ChkCD(), m_form.ChkLP(), m_form.ChkCassette()})
        check->setCaptionColor(normalCaption());
    for (int i = 0; i < 10; ++i) {
        m_form.Opt1(i)->setCaptionColor(normalCaption());
        m_form.Opt1(i)->setTabStop(false);
    }
    m_form.pnlStatus()->setCaption(QString());
}

void RecordDisplay::setEntryBackground(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QColor RecordDisplay::normalCaption() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}
