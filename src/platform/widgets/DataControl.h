#pragma once

#include "platform/database/BoundRecords.h"
#include "platform/database/TableShape.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class Database;
class Prompts;
class QLabel;
class QLineEdit;
class QToolButton;
class RecordSet;

// The data control: first/previous/next/last buttons around a caption, holding the catalogue
// connection and its record set while the window is loaded. It fills the bound text boxes from
// the current record, writes them into the record when it is saved, and tells the window
// before it leaves the current record. Operations that fail raise DatabaseError; failures of
// the user's own moves are shown through the prompts.
class DataControl : public QWidget, public BoundRecords {
    Q_OBJECT

public:
    explicit DataControl(Prompts& prompts, QWidget* parent = nullptr);
    ~DataControl() override;

    QString caption() const;
    void setCaption(const QString& caption);

    QString DatabasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    // The table and fields the file must hold to be opened.
    void setRequiredTable(const TableShape& table) { m_requiredTable = table; }
    QString RecordSource() const { return m_recordSource; }
    void setRecordSource(const QString& source) { m_recordSource = source; }

    // Binds a text box to a field. The first box bound announces every fill with its change
    // notification, once, after all boxes hold the new record.
    void bind(QLineEdit* box, const QString& field);

    // Runs before opening rebuilds the order of a whole catalogue (see
    // Database's constructor), so that the user is told why it takes a while.
    void setBeforeUpgrade(std::function<void()> notice) { m_beforeUpgrade = std::move(notice); }

    // Opens the file and the record source again, bringing the file's sort keys up to date;
    // the first row becomes current.
    void ReopenRecordSet();
    void CloseRecordSet();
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

private:
    struct Binding {
        QLineEdit* box;
        QString field;
    };

    QToolButton* addButton(const QString& objectName, const QString& accessibleName,
                           const QIcon& icon);
    RecordSet& openSet() const;
    bool boundTextWasTyped() const;
    void writeBoundFields();
    void moveAfterLeaving(const std::function<void(RecordSet&)>& move);
    void userMove(void (RecordSet::*move)(), void (RecordSet::*stay)());

    Prompts& m_prompts;
    QLabel* m_caption;
    QString m_databasePath;
    TableShape m_requiredTable;
    QString m_recordSource;
    std::function<void()> m_beforeUpgrade;
    std::vector<Binding> m_bindings;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_recordSet;
};
