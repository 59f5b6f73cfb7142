// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProbeCommands.h"
#include "ProgramWindow.h"
#include "Selections.h"
#include "app/Form1.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSPanel.h"

#include <QApplication>
#include <QTest>
#include <sqlite3.h>

// move_probe FOLDER: the program's main window on the catalogue in FOLDER, driven by a timing
// program that presses its keys at the X server. Commands: "select I" opens the I-th selection
// of the benchmark's list; "goto K N M" makes current a record about K/N of the way through the
// catalogue with at least M more records after it in the selection (the first record where
// there is none such).
namespace {

qint64 largestRowid(Database& db) {
    sqlite3_stmt* statement = nullptr;
    qint64 largest = 0;
    if (sqlite3_prepare_v2(db.handle(), "SELECT max(rowid) FROM Audio", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        largest = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return largest;
}

class Driven {
public:
    explicit Driven(DataControl& data)
        : m_data(data) {}

    void run(const QStringList& words) {
        try {
            perform(words);
        } catch (const DatabaseError& error) {
            qFatal("%s: %s", qPrintable(words.join(u' ')), qPrintable(error.description()));
        }
    }

private:
    void perform(const QStringList& words) {
        if (words.value(0) == QStringLiteral("select")) {
            m_selection = Selections::all.at(words.value(1).toInt()).second;
            m_data.setRecordSource(m_selection);
            m_data.ReopenRecordSet();
        } else if (words.value(0) == QStringLiteral("goto")) {
            place(words.value(1).toLongLong(), words.value(2).toLongLong(), words.value(3).toInt());
        }
    }

    // Rowids follow the order the rows were written in, not the order shown, so a rowid part of
    // the way up lands anywhere in the catalogue; the next record of the selection from there
    // is where the walk starts.
    void place(qint64 part, qint64 parts, int ahead) {
        Database& db = *m_data.database();
        m_data.SetBookmark(1 + largestRowid(db) * part / std::max<qint64>(1, parts));
        m_data.MoveToNext();
        if (m_data.recordSet()->AtEnd() || !hasAhead(db, ahead))
            m_data.MoveToFirst();
    }

    bool hasAhead(Database& db, int ahead) const {
        RecordSet look(db, m_selection);
        look.SetBookmark(m_data.recordSet()->Bookmark());
        for (int i = 0; i < ahead && !look.AtEnd(); ++i)
            look.MoveToNext();
        return !look.AtEnd();
    }

    DataControl& m_data;
    Selection m_selection = Selections::all.first().second;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A blinking cursor repaints the box by itself, which would pass for the move's image.
    QApplication::setCursorFlashTime(0);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    ProgramWindow window(folder);
    if (!window.start(folder))
        return 1;
    Form1& form = window.form();
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Driven driven(*form.Data1());
    ProbeCommands commands([&](const QStringList& words) { driven.run(words); });
    SSPanel& clock = *form.pnlTime();
    ProbeCommands::announce(form, QRect(clock.mapTo(&form, QPoint(0, 0)), clock.size()));
    return QApplication::exec();
}
