// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/BoundRecords.h"
#include "platform/database/Selection.h"
#include "platform/database/TableShape.h"

#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class Database;
class OrderFill;
class Prompts;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class RecordSet;

// The data control: first/previous/next/last buttons around a caption, holding the catalogue
// connection and its record set while the window is loaded. It fills the bound text boxes from
// the current record, writes them into the record when it is saved, and tells the window
// before it leaves the current record. Operations that fail raise DatabaseError; failures of
// the user's own moves are shown through the prompts.
//
// The buttons take no focus; each has a key instead, which works from anywhere in the window,
// the bound text boxes included, while the control is shown, and which screen readers report as
// the button's key binding.
class DataControl : public QWidget, public BoundRecords {
    Q_OBJECT

public:
    // As in documents and in the report preview: the ends with Ctrl+Home and Ctrl+End, one step
    // with Ctrl+Page Up and Ctrl+Page Down, which plain text boxes leave unused.
    static inline const QKeySequence FirstKey{Qt::CTRL | Qt::Key_Home};
    static inline const QKeySequence PreviousKey{Qt::CTRL | Qt::Key_PageUp};
    static inline const QKeySequence NextKey{Qt::CTRL | Qt::Key_PageDown};
    static inline const QKeySequence LastKey{Qt::CTRL | Qt::Key_End};

    explicit DataControl(Prompts& prompts, QWidget* parent = nullptr);
    ~DataControl() override;

    QString caption() const;
    void setCaption(const QString& caption);

    QString DatabasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    // The table and fields the file must hold to be opened.
    void setRequiredTable(const TableShape& table) { m_requiredTable = table; }
    // The record source as its SQL text; the record set reads the selection itself.
    QString RecordSource() const { return m_recordSource.text(); }
    void setRecordSource(const Selection& source) { m_recordSource = source; }

    // Binds a text box to a field. The first box bound announces every fill with its change
    // notification, once, after all boxes hold the new record.
    void bind(QLineEdit* box, const QString& field);

    // Runs before opening rebuilds the order of a whole catalogue (see
    // Database's constructor), so that the user is told why it takes a while.
    void setBeforeUpgrade(std::function<void()> notice) { m_beforeUpgrade = std::move(notice); }

    // Opens the file and the record source again, bringing the order of its records up to date;
    // the first row becomes current. The connection stays when nothing but this window has
    // changed the file since it was opened. Long work on the order goes on in the background,
    // the set showing the records already in order and refusing changes, and the set opens
    // again, on the same record, as each part of it is done.
    void ReopenRecordSet();
    void CloseRecordSet();
    // A connection opened elsewhere to the catalogue at DatabasePath, which the next
    // ReopenRecordSet takes up in place of opening the file itself.
    void adoptDatabase(std::unique_ptr<Database> database);
    // The open record set, or nullptr while none is open.
    RecordSet* recordSet() const override { return m_recordSet.get(); }
    Database* database() const override { return m_database.get(); }

    void ReloadBoundFields() override;
    // As leaving the record with the buttons would.
    void SaveTypedText() override;

    // Record operations that move, write or leave the current record, so that the bound boxes
    // and the leave notification follow them.
    void BeginNewRecord() override;
    void SaveRecord() override;
    void DeleteRecord() override;
    void SetBookmark(qint64 bookmark) override;
    void MoveToFirst() override;
    void MoveToPrevious();
    void MoveToNext() override;
    void MoveToLast() override;

signals:
    // Raised before the current record is left: a move, a save, a delete or closing the set.
    void aboutToLeaveRecord();
    // The record set was opened and its first record shown.
    void recordSetOpened();
    // The records are being put in order in the background: started, how far, done or failed.
    void orderStarted();
    void orderProgressed(qint64 placed, qint64 total);
    void orderFinished();
    void orderFailed(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QLineEdit* box;
        QString field;
        // The text as the box showed it once filled; keys that leave it so change nothing.
        QString shown;
        bool edited() const;
    };

    QToolButton* addButton(const QString& objectName, const QString& accessibleName,
                           const QIcon& icon, const QKeySequence& key);
    bool isNavigationKey(const QKeyEvent& key) const;
    RecordSet& openSet() const;
    void leaveRecordSet();
    bool boundTextWasTyped() const;
    void tellOfChangesKept(const RecordSet& set);
    void writeBoundFields();
    void moveAfterLeaving(const std::function<void(RecordSet&)>& move);
    void userMove(void (RecordSet::*move)(), void (RecordSet::*stay)());
    void followOrder();
    void stopOrderFill();
    void endOrderFill();
    void reopenOnRecord();
    void readAhead();

    Prompts& m_prompts;
    QLabel* m_caption;
    std::array<QToolButton*, 4> m_buttons{};
    QString m_databasePath;
    TableShape m_requiredTable;
    Selection m_recordSource;
    std::function<void()> m_beforeUpgrade;
    std::vector<Binding> m_bindings;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_recordSet;
    OrderFill* m_orderFill = nullptr;
    QTimer* m_readAhead;
};
