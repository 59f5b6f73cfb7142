#include "platform/widgets/DataControl.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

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
    , m_caption(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first =
        addButton(QStringLiteral("Data1First"), tr("First record"), arrowIcon(false, true));
    auto* previous =
        addButton(QStringLiteral("Data1Previous"), tr("Previous record"), arrowIcon(false, false));
    m_caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_caption, 1);
    auto* next = addButton(QStringLiteral("Data1Next"), tr("Next record"), arrowIcon(true, false));
    auto* last = addButton(QStringLiteral("Data1Last"), tr("Last record"), arrowIcon(true, true));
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
                                    const QIcon& icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setIcon(icon);
    button->setFocusPolicy(Qt::NoFocus);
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

void DataControl::bind(QLineEdit* box, const QString& field) {
    m_bindings.push_back({box, field});
}

RecordSet& DataControl::openSet() const {
    if (!m_recordSet)
        throw DatabaseError(tr("The catalogue is not open."));
    return *m_recordSet;
}

void DataControl::ReopenRecordSet() {
    CloseRecordSet();
    m_database = std::make_unique<Database>(m_databasePath, m_requiredTable, m_beforeUpgrade);
    m_recordSet = std::make_unique<RecordSet>(*m_database, m_recordSource);
    ReloadBoundFields();
}

void DataControl::CloseRecordSet() {
    if (!m_recordSet && !m_database)
        return;
    // Closing leaves the record as a move does: typed text is written first. The set closes
    // even when that fails, after the user has been told.
    try {
        SaveTypedText();
    } catch (const DatabaseError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkExclamation);
    }
    emit aboutToLeaveRecord();
    // An unsaved new record goes with the set: the connection rolls its transaction back.
    m_recordSet.reset();
    m_database.reset();
}

void DataControl::ReloadBoundFields() {
    const RecordSet* set = m_recordSet.get();
    const bool hasRecord = set && (!set->AtEnd() || set->isAdding());
    for (const Binding& binding : m_bindings) {
        const QString text = hasRecord ? set->FieldValue(binding.field).toString() : QString();
        const QSignalBlocker quiet(binding.box);
        binding.box->setText(text);
        binding.box->setModified(false);
    }
    // One notification per fill, raised when every box already holds the new record, so the
    // window sees a consistent record whichever box it reads.
    if (!m_bindings.empty()) {
        QLineEdit* first = m_bindings.front().box;
        emit first->textChanged(first->text());
    }
}

void DataControl::writeBoundFields() {
    RecordSet& set = openSet();
    for (const Binding& binding : m_bindings)
        set.SetFieldValue(binding.field, binding.box->text());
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
    for (const Binding& binding : m_bindings) {
        if (binding.box->isModified())
            return true;
    }
    return false;
}

// Text typed into a bound box belongs to the current record: it is written there before the
// user moves on, as a data-bound form does, so that no edit is lost silently.
void DataControl::SaveTypedText() {
    RecordSet& set = openSet();
    if (set.AtEnd() || set.isAdding() || !boundTextWasTyped())
        return;
    set.BeginEditRecord();
    try {
        writeBoundFields();
        set.SaveRecord();
    } catch (const DatabaseError&) {
        set.CancelUpdate(); // the typed text stays in the boxes
        throw;
    }
    for (const Binding& binding : m_bindings)
        binding.box->setModified(false);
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
    } catch (const DatabaseError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkExclamation);
    }
}
