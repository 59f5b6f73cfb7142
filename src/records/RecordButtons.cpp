// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordButtons.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/SSPanel.h"
#include "records/ErrorBox.h"
#include "records/RecordDisplay.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Turns clicks on Add, Update and Delete into steps on one record entry and keeps the controls
// matched to it. A click runs through press, which catches a DatabaseError, brings the controls in
// line with the entry and shows the error box. Each step first refuses a catalogue that cannot be
// changed. Update then validates what the window shows and saves only a complete entry, while
// Delete cancels a running entry or, after a question, deletes the current record. RecordEntry
// holds whether a record is being added; m_showingEntry only remembers which state the controls
// last took.
const QString ArtistBlank = QStringLiteral("Artist Name blank. ");
const QString TitleBlank = QStringLiteral("Release Title blank. ");
const QString MediaBlank = QStringLiteral("Media type blank. ");
const QString CategoryBlank = QStringLiteral("Category blank.");

} // namespace

RecordButtons::RecordButtons(const RecordControls& controls, RecordDisplay& display,
                             RecordEntry& entry, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_display(display)
    , m_entry(entry)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("RecordButtons"));
    connect(controls.CmdAdd, &QPushButton::clicked, this, &RecordButtons::CmdAddClick);
    connect(controls.CmdUpdate, &QPushButton::clicked, this, &RecordButtons::CmdUpdateClick);
    connect(controls.CmdDelete, &QPushButton::clicked, this, &RecordButtons::CmdDeleteClick);
    connect(controls.Data1, &DataControl::recordSetOpened, this, &RecordButtons::tellWhenReadOnly);
    controls.Text1->installEventFilter(this);
    controls.Text2->installEventFilter(this);
}

// Typing into a box of a catalogue that cannot be changed is a change tried, too.
bool RecordButtons::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The type is tested before the cast, since only a key press may be read as a QKeyEvent. Arrow
    // keys and shortcuts type no character and so bring no message. The event is passed on either
    // way.
    if (box && box->isReadOnly() && event->type() == QEvent::KeyPress &&
        RecordDisplay::typesCharacter(*static_cast<QKeyEvent*>(event)))
        refuseWhenReadOnly();
    return QObject::eventFilter(watched, event);
}

bool RecordButtons::AddingRecord() const {
    return m_entry.AddingRecord();
}

void RecordButtons::press(Prompts::Style failureStyle, const std::function<void()>& step) {
    try {
        step();
        showEntryControls();
    } catch (const DatabaseError& error) {
        // A failed step can leave the entry open or ended, so the controls are set from its actual
        // state before the error box appears. After a failed commit, for instance, the entry is
        // still open and the button must go on offering Cancel.
        showEntryControls();
        ErrorBox::show(m_prompts, error.description(), failureStyle);
    }
}

// The buttons change nothing on a catalogue that cannot be changed; the user is told why after
// the welcome line at each opening, and again at every button that would have changed it. While
// the records are put in order the status line tells of that instead.
void RecordButtons::tellWhenReadOnly() {
    const RecordSet* set = m_controls.Data1->recordSet();
    if (!set || set->CanUpdate() || m_entry.waitsForOrder())
        return;
    const QString before = m_controls.pnlStatus->caption();
    m_controls.pnlStatus->setCaption(
        before.isEmpty() ? ReadOnlyLine : before + QStringLiteral(" ") + ReadOnlyLine);
}

bool RecordButtons::refuseWhenReadOnly() {
    // canUpdate raises DatabaseError when no record set is open, so a button pressed then ends in
    // press's error box instead of a status line.
    if (m_entry.canUpdate())
        return false;
    m_controls.AdjustStatusFont();
    m_controls.pnlStatus->setCaption(m_entry.waitsForOrder() ? OrderingLine : ReadOnlyLine);
    return true;
}

void RecordButtons::CmdAddClick() {
    press(Prompts::OkExclamation, [this] {
        if (refuseWhenReadOnly())
            return;
        m_entry.begin();
        // This comes before the focus is set: hiding the Add button while it has the focus makes
        // Qt move the focus elsewhere. The second call, in press, then finds nothing to change.
        showEntryControls();
        m_controls.Text1->setFocus();
    });
}

void RecordButtons::CmdUpdateClick() {
    press(Prompts::OkExclamation, [this] {
        if (!refuseWhenReadOnly())
            saveEntry();
    });
}

void RecordButtons::CmdDeleteClick() {
    press(Prompts::OkInformation, [this] {
        if (refuseWhenReadOnly())
            return;
        if (!AddingRecord()) {
            deleteCurrentRecord();
            return;
        }
        // The text is empty unless the record to return to could not be reached; the entry has
        // ended in both cases, so the controls are put back before the message.
        const QString lost = m_entry.cancel();
        showEntryControls();
        if (!lost.isEmpty())
            ErrorBox::show(m_prompts, lost, Prompts::OkInformation);
    });
}

void RecordButtons::saveEntry() {
    ValidateEntry();
    if (!EntryValid) {
        m_controls.Text1->setFocus();
        return;
    }
    m_entry.save(shownCategoryAndMedia());
}

RecordEntry::CategoryAndMedia RecordButtons::shownCategoryAndMedia() const {
    return {m_controls.Opt1Group->selectedIndex(), m_controls.ChkCD->isChecked(),
            m_controls.ChkLP->isChecked(), m_controls.ChkCassette->isChecked()};
}

void RecordButtons::ValidateEntry() {
    // This also empties the status line, so the messages appended below start afresh. With artist
    // and media missing it ends as "Artist Name blank. Media type blank. ".
    m_display.ResetHighlights();
    m_controls.AdjustStatusFont();
    EntryValid = true;
    auto blank = [this](const QString& message) {
        m_controls.pnlStatus->appendCaption(message);
        EntryValid = false;
    };
    // Only an empty text counts as blank; a single space passes.
    if (m_controls.Text1->text().isEmpty()) {
        blank(ArtistBlank);
        RecordDisplay::setEntryBackground(m_controls.Text1, RecordDisplay::BlankEntryBackground);
    }
    if (m_controls.Text2->text().isEmpty()) {
        blank(TitleBlank);
        RecordDisplay::setEntryBackground(m_controls.Text2, RecordDisplay::BlankEntryBackground);
    }
    const QList<SSCheck*> media = m_controls.media();
    if (std::none_of(media.cbegin(), media.cend(), [](SSCheck* box) { return box->isChecked(); })) {
        blank(MediaBlank);
        for (SSCheck* box : media)
            box->setCaptionColor(RecordDisplay::BlankCaption);
    }
    if (m_controls.Opt1Group->selectedIndex() < 0) {
        blank(CategoryBlank);
        for (SSOption* option : m_controls.Opt1)
            option->setCaptionColor(RecordDisplay::BlankCaption);
    }
    // Spoken once after all four checks, so a screen reader gets the whole list in one
    // announcement.
    if (!EntryValid)
        m_display.announce(m_controls.pnlStatus->caption());
}

void RecordButtons::deleteCurrentRecord() {
    const Prompts::Answer answer =
        m_prompts.messageBox(QStringLiteral("Are You Sure You Want To Delete This Record?"),
                             QStringLiteral("You Have Selected Delete"), Prompts::OkCancelQuestion);
    // Any answer but Ok leaves the record alone.
    if (answer == Prompts::Ok)
        m_entry.deleteCurrent();
}

// Only a change of the entry's state touches the controls: the Delete caption loses its
// access key once an entry has ended, and must keep it until then.
void RecordButtons::showEntryControls() {
    const bool entering = m_entry.AddingRecord();
    if (entering == m_showingEntry)
        return;
    m_showingEntry = entering;
    m_controls.CmdAdd->setVisible(!entering);
    m_controls.Data1->setVisible(!entering);
    m_controls.CmdDelete->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("Delete"));
    // "&Cancel" takes Alt+C, and Alt+D is no longer Delete's.
    if (entering)
        m_controls.ChkCD->setText(QStringLiteral("C&D"));
    for (QAction* item : m_controls.leavingItems)
        item->setEnabled(!entering);
}
