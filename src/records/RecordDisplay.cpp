// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordDisplay.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/ScreenReaderNotice.h"
#include "records/CatalogueTable.h"
#include "records/CategoryField.h"
#include "records/ErrorBox.h"
#include "records/RecordEntry.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

RecordDisplay::RecordDisplay(const RecordControls& controls, const RecordEntry& entry,
                             ProgramState& state, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_entry(entry)
    , m_state(state)
    , m_prompts(prompts)
    , m_notice(new ScreenReaderNotice(controls.Text1->parentWidget())) {
    setObjectName(QStringLiteral("RecordDisplay"));
    connect(controls.Text1, &QLineEdit::textChanged, this, &RecordDisplay::artistChanged);
    connect(controls.Text2, &QLineEdit::textChanged, this, &RecordDisplay::titleChanged);
    controls.Text2->installEventFilter(this);
    connect(controls.Data1, &DataControl::aboutToLeaveRecord, this,
            &RecordDisplay::ResetHighlights);
    // The record reached is in the boxes once the move that left this one is over.
    connect(controls.Data1, &DataControl::aboutToLeaveRecord, this,
            [this] { QTimer::singleShot(0, this, &RecordDisplay::announceRecord); });
    connect(&entry, &RecordEntry::categoryAndMediaBlanked, this,
            &RecordDisplay::ClearCategoryAndMedia);
}

void RecordDisplay::announce(const QString& text) {
    m_notice->announce(text);
}

// The boxes keep the focus and change under it, which a screen reader does not speak.
void RecordDisplay::announceRecord() {
    if (!m_controls.Text1->text().isEmpty() || !m_controls.Text2->text().isEmpty())
        announce(m_controls.Text1->text() + QStringLiteral(", ") + m_controls.Text2->text());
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
// has been handled, as a key the user pressed would. It goes only into a text box: a button
// reached by it would take the user's next keystroke (a space) as a press.
void RecordDisplay::passFocusOnWhenFull(const QString& text) {
    if (text.toUcs4().size() != FullLength)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !qobject_cast<QLineEdit*>(nextTabStop(focused)))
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

bool RecordDisplay::typesCharacter(const QKeyEvent& key) {
    return !key.text().isEmpty() && key.text().front().isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The control Tab moves the focus to, as the window's focus chain chooses it.
QWidget* RecordDisplay::nextTabStop(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* next = from->nextInFocusChain(); next && next != from;
         next = next->nextInFocusChain()) {
        const bool takesTab = (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (takesTab && next->window() == window && next->isEnabled() &&
            next->isVisibleTo(window) && !next->focusProxy())
            return next;
    }
    return nullptr;
}

// No text box follows the title, so a full title takes no further typed character and the
// status line says why: nothing the user types is lost without a word.
bool RecordDisplay::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box != m_controls.Text2 || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const qsizetype length = box->text().toUcs4().size() - box->selectedText().toUcs4().size();
    if (!typesCharacter(*static_cast<QKeyEvent*>(event)) || box->isReadOnly() ||
        length < FullLength || qobject_cast<QLineEdit*>(nextTabStop(box)))
        return QObject::eventFilter(watched, event);
    m_controls.AdjustStatusFont();
    m_controls.pnlStatus->setCaption(TitleFull.arg(FullLength));
    return true;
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
