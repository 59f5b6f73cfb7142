// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordDisplay.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "records/CatalogueTable.h"
#include "records/CategoryField.h"
#include "records/ErrorBox.h"
#include "records/RecordEntry.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

RecordDisplay::RecordDisplay(const RecordControls& controls, const RecordEntry& entry,
                             ProgramState& state, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_entry(entry)
    , m_state(state)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("RecordDisplay"));
    connect(controls.Text1, &QLineEdit::textChanged, this, &RecordDisplay::artistChanged);
    connect(controls.Text2, &QLineEdit::textChanged, this, &RecordDisplay::titleChanged);
    connect(controls.Data1, &DataControl::aboutToLeaveRecord, this,
            &RecordDisplay::ResetHighlights);
    connect(&entry, &RecordEntry::categoryAndMediaBlanked, this,
            &RecordDisplay::ClearCategoryAndMedia);
}

// The data control announces a fill through the Artist box alone, so the Artist handling runs
// the whole Title handling as well.
void RecordDisplay::artistChanged(const QString& artist) {
    m_state.CurrentArtist = artist;
    titleChanged();
    passFocusOnWhenFull(artist);
}

void RecordDisplay::titleChanged() {
    showRecordOrReport();
    passFocusOnWhenFull(m_controls.Text2->text());
}

// A change notification cannot hand a failure back to whoever changed the text, so it is
// reported here.
void RecordDisplay::showRecordOrReport() {
    try {
        ShowCategoryAndMedia();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_prompts, error.description(), Prompts::OkExclamation);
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
    QMetaObject::invokeMethod(
        this, [from = QPointer<QWidget>(focused)] { keepTextOfTheBoxReached(from); },
        Qt::QueuedConnection);
}

// A box reached by Tab has its whole text selected, so the user's next keystroke, meant for
// the box that filled up, would replace it. The cursor goes to the end of the text instead.
void RecordDisplay::keepTextOfTheBoxReached(const QWidget* from) {
    auto* reached = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (reached && reached != from)
        reached->end(false);
}

void RecordDisplay::ShowCategoryAndMedia() {
    const RecordSet* set = m_controls.Data1->recordSet();
    if (!set || set->AtEnd())
        return;
    const QVariant category = set->FieldValue(CatalogueTable::Category);
    const CategoryField::Names& names = m_state.CategoryNames;
    // Every option is visited, so of two equal names the later one stays selected.
    bool MatchMarker = false;
    size_t selected = m_controls.Opt1.size();
    for (size_t i = 0; i < m_controls.Opt1.size(); ++i) {
        if (CategoryField::names(category, names.at(i))) {
            selected = i;
            MatchMarker = true;
        }
    }
    if (!m_entry.AddingRecord() && !MatchMarker)
        selected = size_t(CategoryField::Other);
    // Each option is set once to how it ends, so that one that stays selected neither
    // repaints nor tells screen readers of a change.
    for (size_t i = 0; i < m_controls.Opt1.size(); ++i)
        m_controls.Opt1.at(i)->setChecked(i == selected);
    m_controls.ChkCD->setChecked(set->FieldValue(CatalogueTable::CD).toBool());
    m_controls.ChkLP->setChecked(set->FieldValue(CatalogueTable::LP).toBool());
    m_controls.ChkCassette->setChecked(set->FieldValue(CatalogueTable::Cassette).toBool());
}

void RecordDisplay::ClearCategoryAndMedia() {
    for (SSOption* option : m_controls.Opt1)
        option->setChecked(false);
    for (SSCheck* check : m_controls.media())
        check->setChecked(false);
}

// Runs before every move; a control is touched only where a highlight is set, since a new
// palette restyles and repaints it even when nothing changes.
void RecordDisplay::ResetHighlights() {
    setEntryBackground(m_controls.Text1, EntryBackground);
    setEntryBackground(m_controls.Text2, EntryBackground);
    const QColor normal = normalCaption();
    for (SSCheck* check : m_controls.media()) {
        if (check->captionColor() != normal)
            check->setCaptionColor(normal);
    }
    for (SSOption* option : m_controls.Opt1) {
        if (option->captionColor() != normal)
            option->setCaptionColor(normal);
        if (option->tabStop())
            option->setTabStop(false);
    }
    if (!m_controls.pnlStatus->caption().isEmpty())
        m_controls.pnlStatus->setCaption(QString());
}

void RecordDisplay::setEntryBackground(QLineEdit* box, const QColor& colour) {
    if (box->palette().color(QPalette::Base) == colour)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QColor RecordDisplay::normalCaption() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}
