// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DataControl.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/OrderFill.h"
#include "platform/database/RecordSet.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/Twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// A black triangle pointing left or right, with a bar at its tip for first and last.
QIcon arrowIcon(bool pointsRight, bool withBar) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPolygonF left{{9, 2}, {9, 10}, {3, 6}};
    const QPolygonF right{{3, 2}, {3, 10}, {9, 6}};
    painter.drawPolygon(pointsRight ? right : left);
    if (withBar)
        painter.drawRect(pointsRight ? QRectF(9, 2, 2, 8) : QRectF(1, 2, 2, 8));
    return QIcon(pixmap);
}

} // namespace

DataControl::DataControl(Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_caption(new QLabel(this))
    , m_readAhead(new QTimer(this)) {
    // Keys come tens of milliseconds apart at the quickest, and the record moved to is painted
    // well within this: the rows the next move will show are fetched in between.
    m_readAhead->setSingleShot(true);
    m_readAhead->setInterval(2);
    connect(m_readAhead, &QTimer::timeout, this, &DataControl::readAhead);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first = addButton(QStringLiteral("Data1First"), tr("First record"),
                            arrowIcon(false, true), FirstKey);
    auto* previous = addButton(QStringLiteral("Data1Previous"), tr("Previous record"),
                               arrowIcon(false, false), PreviousKey);
    m_caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_caption, 1);
    auto* next =
        addButton(QStringLiteral("Data1Next"), tr("Next record"), arrowIcon(true, false), NextKey);
    auto* last =
        addButton(QStringLiteral("Data1Last"), tr("Last record"), arrowIcon(true, true), LastKey);
    m_buttons = {first, previous, next, last};
    layout->insertWidget(0, first);
    layout->insertWidget(1, previous);
    layout->addWidget(next);
    layout->addWidget(last);
    connect(first, &QToolButton::clicked, this,
            [this] { userMove(&RecordSet::MoveToFirst, &RecordSet::MoveToFirst); });
    connect(previous, &QToolButton::clicked, this,
            [this] { userMove(&RecordSet::MoveToPrevious, &RecordSet::MoveToFirst); });
    connect(next, &QToolButton::clicked, this,
            [this] { userMove(&RecordSet::MoveToNext, &RecordSet::MoveToLast); });
    connect(last, &QToolButton::clicked, this,
            [this] { userMove(&RecordSet::MoveToLast, &RecordSet::MoveToLast); });
}

DataControl::~DataControl() = default;

QToolButton* DataControl::addButton(const QString& objectName, const QString& accessibleName,
                                    const QIcon& icon, const QKeySequence& key) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(accessibleName, key.toString(QKeySequence::NativeText)));
    button->setIcon(icon);
    button->setFocusPolicy(Qt::NoFocus);
    // The button's own shortcut is what screen readers report as its key binding, and it is
    // live only while the button is shown, as a click is.
    button->setShortcut(key);
    button->installEventFilter(this);
    button->setFixedWidth(Twips::toPixels(240));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

QString DataControl::caption() const {
    return m_caption->text();
}

void DataControl::setCaption(const QString& caption) {
    m_caption->setText(caption);
    setAccessibleName(caption);
}

// A bound box holds the whole field: the text box's usual limit of 32,767 characters would cut
// a longer stored text as soon as the record is shown.
void DataControl::bind(QLineEdit* box, const QString& field) {
    box->setMaxLength(std::numeric_limits<int>::max());
    m_bindings.push_back({box, field, box->text()});
    box->installEventFilter(this);
}

bool DataControl::isNavigationKey(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    return std::any_of(m_buttons.cbegin(), m_buttons.cend(),
                       [&](const QToolButton* button) { return button->shortcut() == pressed; });
}

bool DataControl::eventFilter(QObject* watched, QEvent* event) {
    // A text box claims Ctrl+Home and Ctrl+End as document keys, though on one line it does
    // nothing with them; while the buttons are shown the keys go to them instead.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched))
        return isNavigationKey(*static_cast<QKeyEvent*>(event));
    // A button's shortcut would press it and click 100 ms later; the move happens at once, so
    // that it is done before the next key is handled, exactly as a click.
    if (event->type() == QEvent::Shortcut) {
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

RecordSet& DataControl::openSet() const {
    if (!m_recordSet)
        throw DatabaseError(tr("The catalogue is not open."));
    return *m_recordSet;
}

// Opening a file costs more than reading its first record, so a requery keeps the connection
// while the file is the one it opened and no other program has written to it since.
void DataControl::ReopenRecordSet() {
    leaveRecordSet();
    if (!m_database || m_database->path() != m_databasePath || !m_database->findsFileAsOpened()) {
        m_database.reset();
        m_database =
            std::make_unique<Database>(m_databasePath, m_requiredTable, Database::Access::ReadWrite,
                                       m_beforeUpgrade, Database::LongUpkeep::Elsewhere);
    }
    m_recordSet = std::make_unique<RecordSet>(*m_database, m_recordSource);
    ReloadBoundFields();
    followOrder();
    emit recordSetOpened();
}

// One fill at a time, started by the first opening that leaves the order to it; one that
// another program finished first ends by itself at its next step.
void DataControl::followOrder() {
    if (!m_database->waitsForOrder() || m_orderFill)
        return;
    m_orderFill = new OrderFill(m_databasePath, m_requiredTable, this);
    // The fill is the context of each, so that nothing it posted arrives once it is gone.
    connect(m_orderFill, &OrderFill::entriesReadable, m_orderFill, [this] { reopenOnRecord(); });
    connect(m_orderFill, &OrderFill::progressed, m_orderFill, [this](qint64 placed, qint64 total) {
        // A set that showed nothing yet shows the first records as soon as they are in order.
        if (m_recordSet && m_recordSet->AtEnd() && !m_recordSet->isAdding())
            reopenOnRecord();
        emit orderProgressed(placed, total);
    });
    connect(m_orderFill, &OrderFill::finished, m_orderFill, [this] {
        endOrderFill();
        reopenOnRecord();
        emit orderFinished();
    });
    connect(m_orderFill, &OrderFill::failed, m_orderFill, [this](const QString& description) {
        endOrderFill();
        emit orderFailed(description);
    });
    emit orderStarted();
    m_orderFill->start();
}

// From the fill's own signal: it is deleted once that has been handled.
void DataControl::endOrderFill() {
    m_orderFill->deleteLater();
    m_orderFill = nullptr;
}

void DataControl::stopOrderFill() {
    delete m_orderFill;
    m_orderFill = nullptr;
}

// Where the user stood stays current, unless that record has gone meanwhile.
void DataControl::reopenOnRecord() {
    const RecordSet* set = m_recordSet.get();
    const std::optional<qint64> bookmark =
        set && !set->AtEnd() ? std::optional<qint64>(set->Bookmark()) : std::nullopt;
    try {
        ReopenRecordSet();
        if (bookmark && m_recordSet->returnToBookmark(*bookmark))
            ReloadBoundFields();
    } catch (const DatabaseError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkExclamation);
    }
}

void DataControl::adoptDatabase(std::unique_ptr<Database> database) {
    CloseRecordSet();
    m_database = std::move(database);
}

void DataControl::CloseRecordSet() {
    stopOrderFill();
    leaveRecordSet();
    // An unsaved new record goes with the connection, which rolls its transaction back.
    m_database.reset();
}

// Leaving the set leaves the record as a move does: typed text is written first. The set
// closes even when that fails, after the user has been told.
void DataControl::leaveRecordSet() {
    if (!m_recordSet)
        return;
    try {
        SaveTypedText();
    } catch (const DatabaseError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkExclamation);
    }
    emit aboutToLeaveRecord();
    m_recordSet.reset();
}

// A catalogue that cannot be changed takes no typing, so nothing typed can be lost.
void DataControl::ReloadBoundFields() {
    const RecordSet* set = m_recordSet.get();
    const bool hasRecord = set && (!set->AtEnd() || set->isAdding());
    for (Binding& binding : m_bindings) {
        const QString text = hasRecord ? set->FieldValue(binding.field).toString() : QString();
        const QSignalBlocker quiet(binding.box);
        binding.box->setText(text);
        binding.box->setModified(false);
        binding.box->setReadOnly(set && !set->CanUpdate());
        binding.shown = binding.box->text();
    }
    // One notification per fill, raised when every box already holds the new record, so the
    // window sees a consistent record whichever box it reads.
    if (!m_bindings.empty()) {
        QLineEdit* first = m_bindings.front().box;
        emit first->textChanged(first->text());
    }
}

// A new record takes every box; an existing one only the boxes whose text the user changed, so
// that a field nobody edited is never written back.
void DataControl::writeBoundFields() {
    RecordSet& set = openSet();
    for (const Binding& binding : m_bindings) {
        if (set.isAdding() || binding.edited())
            set.SetFieldValue(binding.field, binding.box->text());
    }
}

void DataControl::BeginNewRecord() {
    openSet().BeginNewRecord();
    ReloadBoundFields();
}

void DataControl::SaveRecord() {
    RecordSet& set = openSet();
    emit aboutToLeaveRecord();
    writeBoundFields();
    set.SaveRecord();
    tellOfChangesKept(set);
    ReloadBoundFields();
}

void DataControl::DeleteRecord() {
    RecordSet& set = openSet();
    emit aboutToLeaveRecord();
    set.DeleteRecord();
}

void DataControl::SetBookmark(qint64 bookmark) {
    RecordSet& set = openSet();
    emit aboutToLeaveRecord();
    set.SetBookmark(bookmark);
    ReloadBoundFields();
}

void DataControl::MoveToFirst() {
    moveAfterLeaving([](RecordSet& set) { set.MoveToFirst(); });
}

void DataControl::MoveToPrevious() {
    moveAfterLeaving([](RecordSet& set) { set.MoveToPrevious(); });
}

void DataControl::MoveToNext() {
    moveAfterLeaving([](RecordSet& set) { set.MoveToNext(); });
}

void DataControl::MoveToLast() {
    moveAfterLeaving([](RecordSet& set) { set.MoveToLast(); });
}

void DataControl::moveAfterLeaving(const std::function<void(RecordSet&)>& move) {
    RecordSet& set = openSet();
    emit aboutToLeaveRecord();
    move(set);
    ReloadBoundFields();
}

bool DataControl::boundTextWasTyped() const {
    return std::any_of(m_bindings.cbegin(), m_bindings.cend(),
                       [](const Binding& binding) { return binding.edited(); });
}

void DataControl::tellOfChangesKept(const RecordSet& set) {
    if (set.changedElsewhere().isEmpty())
        return;
    m_prompts.messageBox(
        tr("Another copy of Korvanel changed %1 of this record after it was shown here. Your "
           "change was saved beside it; the other change was kept.")
            .arg(set.changedElsewhere().join(QStringLiteral(", "))),
        QString(), Prompts::OkInformation);
}

// Text typed into a bound box belongs to the current record: it is written there before the
// user moves on, as a data-bound form does, so that no edit is lost silently.
void DataControl::SaveTypedText() {
    RecordSet& set = openSet();
    if (set.AtEnd() || set.isAdding() || !set.CanUpdate() || !boundTextWasTyped())
        return;
    set.BeginEditRecord();
    try {
        writeBoundFields();
        set.SaveRecord();
    } catch (const DatabaseError&) {
        set.CancelUpdate(); // the typed text stays in the boxes
        throw;
    }
    for (Binding& binding : m_bindings) {
        binding.box->setModified(false);
        binding.shown = binding.box->text();
    }
    tellOfChangesKept(set);
}

// The buttons never move past either end: a move that finds no record there stays at the
// first or last record, with one leave notification and one fill.
void DataControl::userMove(void (RecordSet::*move)(), void (RecordSet::*stay)()) {
    try {
        SaveTypedText();
        moveAfterLeaving([&](RecordSet& set) {
            (set.*move)();
            if (set.AtEnd())
                (set.*stay)();
        });
        m_readAhead->start();
    } catch (const DatabaseError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkExclamation);
    }
}

bool DataControl::Binding::edited() const {
    return box->text() != shown;
}

// A guess made while the user looks at the record: should it fail, the move that needs those rows
// fetches them again and tells the user why it cannot.
void DataControl::readAhead() {
    if (!m_recordSet)
        return;
    try {
        m_recordSet->readAhead();
    } catch (const DatabaseError&) {
        return;
    }
}
