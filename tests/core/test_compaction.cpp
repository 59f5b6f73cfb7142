// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CatalogueCheck.h"
#include "maintenance/CatalogueRecovery.h"
#include "maintenance/CompactionSequence.h"
#include "maintenance/DiskFileOperations.h"
#include "maintenance/FileExists.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileHolders.h"
#include "records/CatalogueTable.h"
#include "support/CatalogueRows.h"
#include "support/OpenDescriptors.h"
#include "support/ProgramFolder.h"
#include "support/Strace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto ByContent = CatalogueRows::Order::ByContent;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void execute(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// Opens the catalogue as the program does before it compacts: rows written by another program
// get their sort keys then.
void settle(const QString& path) {
    const Database opened(path, CatalogueTable::shape());
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// A journal that says its database was empty when an unfinished transaction began, as an
// interrupted copy leaves it: played back, it truncates the file it stands beside.
void placeStaleJournal(const QString& scratch, const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(scratch).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const int rc = sqlite3_exec(db,
                                "PRAGMA cache_size = 1; BEGIN; CREATE TABLE t(x); "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 100) INSERT INTO t SELECT randomblob(3000) FROM n;",
                                nullptr, nullptr, nullptr);
    const QByteArray journal = bytesOf(scratch + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(scratch);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY(!journal.isEmpty());
    writeBytes(database + "-journal", journal);
}

// A second process with the catalogue open for writing, as another copy of the program has it,
// until this object goes.
class OtherProcess {
public:
    explicit OtherProcess(const QString& path) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            try {
                const Database held(path, CatalogueTable::shape());
                // Ready once the catalogue is open; held until the test closes its end.
                char signal = 'r';
                if (::write(fromChild[1], &signal, 1) != 1 || ::read(toChild[0], &signal, 1) < 0)
                    ::_exit(1);
            } catch (const DatabaseError&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_release = toChild[1];
        char signal = 0;
        m_ready = m_pid > 0 && ::read(fromChild[0], &signal, 1) == 1;
        ::close(fromChild[0]);
    }

    ~OtherProcess() {
        ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

    bool isReady() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ready = false;
};

// Stands for the program dying at one moment of the compaction: nothing after it runs, and
// the hold on the catalogue ends with the process.
struct Crash {};

// The real file steps, one of which can be made to fail; it logs every call, and can watch the
// files before and after each one, which are the moments a power cut could leave behind.
class FaultyFiles : public FileOperations {
public:
    QStringList calls;
    QSet<int> failing;
    bool hardLinks = true;
    std::function<void()> eachMoment;
    // The step at which the program dies, before or after the step's change.
    int crashAt = -1;
    bool crashAfter = false;

    void hold(const QString& path) override {
        step("hold " + name(path), [&] { m_disk.hold(path); });
    }
    void release() override {
        calls << "release";
        m_disk.release();
    }

    void remove(const QString& path) override {
        step("remove " + name(path), [&] { m_disk.remove(path); });
    }
    void compact(const QString& source, const QString& target) override {
        if (crashAt == int(calls.size()) && crashAfter) {
            // Half the copy is on disk, with the journal of its unfinished transaction.
            calls << "compact";
            m_disk.compact(source, target);
            QFile::resize(target, QFileInfo(target).size() / 2);
            placeStaleJournal(target + ".scratch", target);
            throw Crash{};
        }
        if (!failing.contains(int(calls.size()))) {
            step("compact", [&] { m_disk.compact(source, target); });
            return;
        }
        // A disk that fills up leaves part of the copy behind.
        m_disk.compact(source, target);
        QFile::resize(target, QFileInfo(target).size() / 2);
        step("compact", [] {});
    }
    void flushFile(const QString& path) override {
        step("flush " + name(path), [&] { m_disk.flushFile(path); });
    }
    void flushFolder(const QString& path) override {
        step("flush folder", [&] { m_disk.flushFolder(path); });
    }
    void check(const QString& copy, const QString& source) override {
        step("check " + name(copy), [&] { m_disk.check(copy, source); });
    }
    void link(const QString& existing, const QString& newName) override {
        step("link " + name(existing) + " as " + name(newName), [&] {
            if (!hardLinks)
                throw DatabaseError(QStringLiteral("Hard links are not supported here."));
            m_disk.link(existing, newName);
        });
    }
    void rename(const QString& from, const QString& to) override {
        step("rename " + name(from) + " to " + name(to), [&] { m_disk.rename(from, to); });
    }

private:
    static QString name(const QString& path) { return QFileInfo(path).fileName(); }

    void step(const QString& call, const std::function<void()>& run) {
        const int index = int(calls.size());
        calls << call;
        if (eachMoment)
            eachMoment();
        if (crashAt == index && !crashAfter)
            throw Crash{};
        if (failing.contains(index))
            throw DatabaseError(QStringLiteral("Injected fault at %1.").arg(call));
        run();
        if (crashAt == index)
            throw Crash{};
        if (eachMoment)
            eachMoment();
    }

    DiskFileOperations m_disk;
};

} // namespace

class TestCompaction : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QStringList> m_records;

    QString appDir() const { return m_dir->path() + u'/'; }
    QString file(const QString& name) const { return m_dir->filePath(name); }
    QString catalogue() const { return file(QStringLiteral("korvanel.mdb")); }
    QString copy() const { return file(QStringLiteral("mdbcmpct.mdb")); }
    QString backup() const { return file(QStringLiteral("korvanel.bak")); }

    // An old backup and a leftover copy beside the catalogue, so every step of the sequence
    // has work to do.
    void leaveEarlierFiles() {
        writeBytes(copy(), "half a copy from an interrupted run");
        writeBytes(backup(), "the backup of an earlier compaction");
    }

    CompactionSequence::Result compactWith(FileOperations& files) {
        return CompactionSequence(appDir(), files).run();
    }

    // The file steps of a whole run that a fault or a crash can hit, with their places in the
    // run: every step but the release, and links only where the file system has them.
    QList<std::pair<int, QString>> fileStepsOfARun(bool hardLinks) {
        init();
        leaveEarlierFiles();
        FaultyFiles files;
        files.hardLinks = hardLinks;
        compactWith(files);
        QList<std::pair<int, QString>> steps;
        for (int i = 0; i < files.calls.size(); ++i) {
            const QString& call = files.calls.at(i);
            if (call != "release" && (hardLinks || !call.startsWith("link")))
                steps.append({i, call});
        }
        return steps;
    }

private slots:
    // A catalogue with free pages to reclaim: records of every kind, then a third deleted.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        Database::createCatalogue(catalogue(), ProgramFolder::deliveredSchema());
        QStringList inserts;
        for (int i = 0; i < 300; ++i)
            inserts << QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                      "Cassette) VALUES ('Artist %1 O''Hara', 'Title %2', "
                                      "'%3', %4, %5, %6);")
                           .arg(i % 37)
                           .arg(i)
                           .arg(i % 5 ? QStringLiteral("Jazz") : QStringLiteral("Other"))
                           .arg(i % 2)
                           .arg(i % 3 == 0)
                           .arg(i % 7 == 0);
        execute(catalogue(), "BEGIN;" + inserts.join(QString()) + "COMMIT;");
        settle(catalogue());
        execute(catalogue(), QStringLiteral("DELETE FROM Audio WHERE rowid % 3 = 0"));
        settle(catalogue());
        m_records = CatalogueRows::read(catalogue(), ByContent);
        QCOMPARE(m_records.size(), 200);
    }

    // The check before any file is replaced: a copy cut short or with a damaged table page is
    // refused, naming the file; a whole one gives its number of records, also with bytes past
    // its last page, as a write stopped before SQLite shortens the file leaves it.
    void checkProvesTheCopyWhole_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("whole") << QString();
        QTest::newRow("longer than its pages") << "longer";
        QTest::newRow("cut short by a page") << "cut";
        QTest::newRow("table page overwritten") << "table";
    }

    void checkProvesTheCopyWhole() {
        QFETCH(QString, damage);
        Database::CompactDatabaseFile(catalogue(), CatalogueTable::shape(), copy());
        QFile file(copy());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        if (damage == "cut")
            QVERIFY(file.resize(file.size() - pageSize));
        if (damage == "longer") {
            QVERIFY(file.seek(file.size()));
            file.write(bytesOf(catalogue()).right(3 * pageSize));
        }
        if (damage == "table") {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(copy()).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_stmt* root = nullptr;
            sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'Audio'", -1,
                               &root, nullptr);
            QCOMPARE(sqlite3_step(root), SQLITE_ROW);
            const qint64 page = sqlite3_column_int64(root, 0);
            sqlite3_finalize(root);
            sqlite3_close(db);
            QVERIFY(file.seek((page - 1) * pageSize));
            file.write(QByteArray(int(pageSize), '\x5a'));
        }
        file.close();
        if (damage.isEmpty() || damage == "longer") {
            QCOMPARE(CatalogueCheck::recordCount(copy()), qint64(m_records.size()));
            return;
        }
        try {
            CatalogueCheck::recordCount(copy());
            QFAIL("the damaged copy passed the check");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.description().contains(copy()), qPrintable(error.description()));
        }
    }

    void compactsKeepingTheOldFileAsBackup() {
        leaveEarlierFiles();
        const QByteArray before = bytesOf(catalogue());
        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY2(result.compacted, qPrintable(result.failure));
        QVERIFY(result.failure.isEmpty());
        QCOMPARE(result.recordsAt, catalogue());
        QCOMPARE(bytesOf(backup()), before);
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
        QVERIFY(QFileInfo(catalogue()).size() < before.size());
        QVERIFY(!sameFile(catalogue(), backup()));
        QVERIFY(!QFileInfo::exists(copy()));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
        // The earlier backup's space is free once the compaction has ended.
        QCOMPARE(OpenDescriptors::onDeletedIn(m_dir->path()), 0);
    }

    // korvanel-tool restoring a smaller backup, killed after its journal is gone, before
    // SQLite shortens the file: the catalogue holds the backup's pages and then the rest of the
    // file it replaced. SQLite reads it whole, and so does the compaction.
    void compactsARestoreStoppedBeforeTheFileWasShortened() {
        const QByteArray replaced = bytesOf(catalogue());
        const QString smaller = file(QStringLiteral("smaller.mdb"));
        QVERIFY(QFile::copy(catalogue(), smaller));
        execute(smaller, QStringLiteral("DELETE FROM Audio WHERE rowid > 20; VACUUM"));
        const QList<QStringList> restored = CatalogueRows::read(smaller, ByContent);
        QVERIFY(
            QFile::copy(QStringLiteral(KORVANEL_DIST_DIR "/KORVANEL.INI"), file("KORVANEL.INI")));
        QProcess restore;
        Strace::start(restore, {"-f", "-o", "/dev/null", "-e", "inject=ftruncate:signal=SIGKILL"},
                      {KORVANEL_TOOL, "--folder", m_dir->path(), "restore", smaller});
        QVERIFY(restore.waitForFinished());
        QVERIFY(restore.exitCode() != 0);
        QVERIFY(!QFileInfo::exists(catalogue() + "-journal"));
        QCOMPARE(QFileInfo(catalogue()).size(), replaced.size());
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), restored);

        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY2(result.compacted, qPrintable(result.failure));
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), restored);
        QCOMPARE(CatalogueRows::integrity(catalogue()), QByteArray("ok"));
        QVERIFY(QFileInfo(catalogue()).size() < replaced.size());
    }

    void secondCompactionReplacesTheFirstBackup() {
        DiskFileOperations disk;
        const QByteArray original = bytesOf(catalogue());
        QVERIFY(compactWith(disk).compacted);
        execute(catalogue(), QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                            "Cassette) VALUES ('Nina Simone', 'Pastel "
                                            "Blues', 'Jazz', 1, 0, 0)"));
        settle(catalogue());
        const QByteArray beforeSecond = bytesOf(catalogue());
        const QList<QStringList> records = CatalogueRows::read(catalogue(), ByContent);
        QVERIFY(compactWith(disk).compacted);
        QCOMPARE(bytesOf(backup()), beforeSecond);
        QVERIFY(bytesOf(backup()) != original);
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), records);
    }

    // Between any two file steps the records are under at least one of the three names, and
    // with hard links always under "korvanel.mdb".
    void everyMomentLeavesTheRecordsOnDisk_data() {
        QTest::addColumn<bool>("hardLinks");
        QTest::newRow("hard links") << true;
        QTest::newRow("no hard links") << false;
    }

    void everyMomentLeavesTheRecordsOnDisk() {
        QFETCH(bool, hardLinks);
        leaveEarlierFiles();
        FaultyFiles files;
        files.hardLinks = hardLinks;
        QStringList missing;
        files.eachMoment = [&] {
            const bool inCatalogue = CatalogueRows::read(catalogue(), ByContent) == m_records;
            const bool anywhere = inCatalogue ||
                                  CatalogueRows::read(backup(), ByContent) == m_records ||
                                  CatalogueRows::read(copy(), ByContent) == m_records;
            if (!anywhere || (hardLinks && !inCatalogue))
                missing << files.calls.last();
        };
        QVERIFY(compactWith(files).compacted);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // Leftovers go first; the copy is flushed and checked before anything relies on it; every
    // change of a name is flushed before the next step.
    void stepsRunInTheirOrder() {
        leaveEarlierFiles();
        FaultyFiles files;
        QVERIFY(compactWith(files).compacted);
        QCOMPARE(files.calls,
                 QStringList({"hold korvanel.mdb", "remove mdbcmpct.mdb", "remove korvanel.bak",
                              "compact", "flush mdbcmpct.mdb", "flush folder", "check mdbcmpct.mdb",
                              "link korvanel.mdb as korvanel.bak", "flush folder",
                              "rename mdbcmpct.mdb to korvanel.mdb", "flush folder", "release"}));
    }

    // One row per file step of a whole run; the injected fault stops the run at that step.
    void faultAtAnyStepKeepsTheRecords_data() {
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<bool>("compacts");
        for (const bool hardLinks : {true, false}) {
            for (const auto& [i, call] : fileStepsOfARun(hardLinks)) {
                const bool isLink = call.startsWith("link");
                // A refused link falls back to moving the catalogue to its backup name.
                QTest::addRow("%s: %d %s", hardLinks ? "hard links" : "no hard links", i,
                              qPrintable(call))
                    << hardLinks << i << isLink;
            }
        }
    }

    void faultAtAnyStepKeepsTheRecords() {
        QFETCH(bool, hardLinks);
        QFETCH(int, failingStep);
        QFETCH(bool, compacts);
        leaveEarlierFiles();
        const QByteArray before = bytesOf(catalogue());
        FaultyFiles files;
        files.hardLinks = hardLinks;
        files.failing = {failingStep};
        const CompactionSequence::Result result = compactWith(files);
        QCOMPARE(result.compacted, compacts);
        QCOMPARE(result.recordsAt, catalogue());
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
        // A leftover that could not be deleted stays, as it does when the catalogue could not be
        // held; a copy of this run never does.
        const QString failed = files.calls.at(failingStep);
        QCOMPARE(QFileInfo::exists(copy()),
                 failed == "remove mdbcmpct.mdb" || failed == "hold korvanel.mdb");
        QVERIFY(!sameFile(catalogue(), backup()));
        if (compacts) {
            QCOMPARE(bytesOf(backup()), before);
            return;
        }
        QVERIFY2(result.failure.contains("Injected fault at " + files.calls.at(failingStep)),
                 qPrintable(result.failure));
        QVERIFY2(result.message().contains(result.failure), qPrintable(result.message()));
        QVERIFY(result.message().contains("Your records are safe in \"" + catalogue() + "\""));
    }

    // A catalogue that is a symbolic link stays one: the compaction works beside the file it
    // names, which holds the compacted records afterwards, with the backup beside it.
    void aLinkedCatalogueStaysALink() {
        const QString elsewhere = m_dir->filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        const QString target = elsewhere + "/records.mdb";
        QVERIFY(QFile::rename(catalogue(), target));
        QVERIFY(QFile::link(target, catalogue()));
        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY2(result.compacted, qPrintable(result.failure));
        QCOMPARE(QFileInfo(catalogue()).symLinkTarget(), target);
        QCOMPARE(CatalogueRows::read(target, ByContent), m_records);
        QCOMPARE(CatalogueRows::read(elsewhere + "/korvanel.bak", ByContent), m_records);
        QVERIFY(!QFileInfo::exists(backup()));
        QVERIFY(!QFileInfo::exists(copy()));
        execute(catalogue(), "DELETE FROM Audio WHERE rowid = (SELECT min(rowid) FROM Audio)");
        QCOMPARE(CatalogueRows::read(target, ByContent).size(), m_records.size() - 1);
    }

    // Killed just before the copy takes the catalogue's name, then the catalogue is changed by
    // another program: the next start keeps that change instead of the older copy.
    void recoveryKeepsAChangeMadeAfterTheCopy() {
        FaultyFiles files;
        compactWith(files);
        const int replace = int(files.calls.indexOf("rename mdbcmpct.mdb to korvanel.mdb"));
        QVERIFY(replace > 0);
        init();
        {
            FaultyFiles killed;
            killed.crashAt = replace;
            QVERIFY_THROWS_EXCEPTION(Crash, compactWith(killed));
        }
        QVERIFY(sameFile(catalogue(), backup()));
        execute(catalogue(), "UPDATE Audio SET Title = 'Changed afterwards' WHERE rowid = "
                             "(SELECT min(rowid) FROM Audio)");
        const QList<QStringList> changed = CatalogueRows::read(catalogue(), ByContent);
        CatalogueRecovery::finishInterruptedCompaction(appDir());
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), changed);
        QVERIFY(!QFileInfo::exists(copy()));
        QVERIFY(!QFileInfo::exists(backup()) || !sameFile(catalogue(), backup()));
    }

    // Without hard links the catalogue is under its backup name for a moment; when neither the
    // copy nor the catalogue can be moved back, the user learns where the records are.
    void saysWhereTheRecordsAreWhenTheyCannotBePutBack() {
        FaultyFiles files;
        files.hardLinks = false;
        compactWith(files);
        const int replace = int(files.calls.indexOf("rename mdbcmpct.mdb to korvanel.mdb"));
        QVERIFY(replace > 0);
        init();
        files.calls.clear();
        files.failing = {replace, replace + 1};
        const CompactionSequence::Result result = compactWith(files);
        QVERIFY(!result.compacted);
        QCOMPARE(files.calls.at(replace + 1),
                 QStringLiteral("rename korvanel.bak to korvanel.mdb"));
        QCOMPARE(result.recordsAt, backup());
        QCOMPARE(CatalogueRows::read(backup(), ByContent), m_records);
        QCOMPARE(CatalogueRows::read(copy(), ByContent), m_records);
        QVERIFY(!QFileInfo::exists(catalogue()));
        QVERIFY(result.failure.contains("Putting the files back also failed"));
        QVERIFY2(result.message().contains("Your records are in \"" + backup() + "\""),
                 qPrintable(result.message()));
    }

    // The leftover copy's journal, write-ahead log and shared memory go with it, whether the
    // compaction completes or fails after the copy was written.
    void leftoverJournalsGoWithTheCopy_data() {
        QTest::addColumn<int>("failingStep");
        QTest::newRow("compacted") << -1;
        QTest::newRow("check fails") << 9;
    }

    void leftoverJournalsGoWithTheCopy() {
        QFETCH(int, failingStep);
        leaveEarlierFiles();
        placeStaleJournal(file("scratch.mdb"), copy());
        writeBytes(copy() + "-wal", "a log of an earlier run");
        writeBytes(copy() + "-shm", "its shared memory");
        FaultyFiles files;
        files.failing = {failingStep};
        const CompactionSequence::Result result = compactWith(files);
        QCOMPARE(result.compacted, failingStep < 0);
        if (failingStep >= 0)
            QCOMPARE(files.calls.at(failingStep), QStringLiteral("check mdbcmpct.mdb"));
        for (const QString& sidecar : CompactionSequence::sidecarsOf(copy()))
            QVERIFY2(!QFileInfo::exists(sidecar), qPrintable(sidecar));
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
    }

    // A whole copy beside a stale journal that would truncate it if played back: the start-up's
    // look at it leaves both as they are.
    void recoveryReadsCandidatesAsTheyLie_data() {
        QTest::addColumn<QString>("candidate");
        QTest::newRow("copy") << "mdbcmpct.mdb";
        QTest::newRow("backup") << "korvanel.bak";
    }

    void recoveryReadsCandidatesAsTheyLie() {
        QFETCH(QString, candidate);
        QVERIFY(QFile::rename(catalogue(), file(candidate)));
        placeStaleJournal(file("scratch.mdb"), file(candidate));
        const QByteArray before = bytesOf(file(candidate));
        const QByteArray journal = bytesOf(file(candidate) + "-journal");
        CatalogueRecovery::finishInterruptedCompaction(appDir());
        const QString advice = CatalogueRecovery::advice(appDir());
        QVERIFY2(advice.contains("\"" + file(candidate) + "\""), qPrintable(advice));
        QCOMPARE(bytesOf(file(candidate)), before);
        QCOMPARE(bytesOf(file(candidate) + "-journal"), journal);
        QVERIFY(!QFileInfo::exists(catalogue()));
    }

    // The candidate is opened through a URI, into which the folder's name must be encoded.
    void recoveryReadsACopyInAFolderOfAnyName() {
        const QString folder = file(QStringLiteral("a?b#c%25d \u00e9 [x]"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::rename(catalogue(), folder + "/mdbcmpct.mdb"));
        const QString advice = CatalogueRecovery::advice(folder + u'/');
        QVERIFY2(advice.contains("holds the whole compacted catalogue"), qPrintable(advice));
    }

    // The program dies before or after any one file step; the next start finishes or undoes
    // that step. No record is lost, the backup is never a second name of the catalogue, and
    // the next compaction works and leaves no copy or journal of it behind.
    void crashAtAnyMomentIsPutRightAtTheNextStart_data() {
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<int>("crashAt");
        QTest::addColumn<bool>("crashAfter");
        for (const bool hardLinks : {true, false}) {
            for (const auto& [i, call] : fileStepsOfARun(hardLinks)) {
                for (const bool after : {false, true})
                    QTest::addRow("%s: %s %d %s", hardLinks ? "hard links" : "no hard links",
                                  after ? "after" : "before", i, qPrintable(call))
                        << hardLinks << i << after;
            }
        }
    }

    void crashAtAnyMomentIsPutRightAtTheNextStart() {
        QFETCH(bool, hardLinks);
        QFETCH(int, crashAt);
        QFETCH(bool, crashAfter);
        leaveEarlierFiles();
        {
            FaultyFiles files;
            files.hardLinks = hardLinks;
            files.crashAt = crashAt;
            files.crashAfter = crashAfter;
            QVERIFY_THROWS_EXCEPTION(Crash, compactWith(files));
        }
        CatalogueRecovery::finishInterruptedCompaction(appDir());
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
        QVERIFY(!sameFile(catalogue(), backup()));
        // A second start finds nothing more to do.
        const QByteArray settled = bytesOf(catalogue());
        CatalogueRecovery::finishInterruptedCompaction(appDir());
        QCOMPARE(bytesOf(catalogue()), settled);
        DiskFileOperations disk;
        const CompactionSequence::Result again = compactWith(disk);
        QVERIFY2(again.compacted, qPrintable(again.failure));
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
        QCOMPARE(bytesOf(backup()), settled);
        QVERIFY(!QFileInfo::exists(copy()));
        for (const QString& sidecar : CompactionSequence::sidecarsOf(copy()))
            QVERIFY2(!QFileInfo::exists(sidecar), qPrintable(sidecar));
    }

    // Another copy of the program, or korvanel-tool, with the catalogue open for writing:
    // nothing is touched, and the message names which of them holds it. The other copy is a
    // second connection here, or a second process that keeps one open; the tool is an import
    // waiting for the rest of its rows.
    void refusedWhileAnotherCopyHasTheFileOpen_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("said");
        const QString copy = "Another copy of Korvanel has the catalogue file \"%1\" open";
        QTest::newRow("another connection") << "connection" << copy;
        QTest::newRow("another process") << "process" << copy;
        QTest::newRow("korvanel-tool")
            << "korvanel-tool"
            << "korvanel-tool (process %2) is working on the catalogue file \"%1\". Let it "
               "finish, then compact the file again.";
    }

    void refusedWhileAnotherCopyHasTheFileOpen() {
        QFETCH(QString, holder);
        QFETCH(QString, said);
        leaveEarlierFiles();
        const QByteArray before = bytesOf(catalogue());
        std::optional<Database> otherConnection;
        std::optional<OtherProcess> other;
        QProcess tool;
        if (holder == "process") {
            other.emplace(catalogue());
            QVERIFY(other->isReady());
        } else if (holder == "connection") {
            otherConnection.emplace(catalogue(), CatalogueTable::shape());
        } else {
            QVERIFY(QFile::copy(QStringLiteral(KORVANEL_DIST_DIR "/KORVANEL.INI"),
                                file("KORVANEL.INI")));
            tool.start(KORVANEL_TOOL, {"--folder", m_dir->path(), "import", "-"});
            tool.write("Artist,Title\r\nWaiting,For more\r\n");
            QTRY_VERIFY(FileHolders::lockHolders(m_dir->path()).contains(tool.processId()));
        }
        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY(!result.compacted);
        QVERIFY2(
            result.failure.contains(
                QString(said).replace("%2", QString::number(tool.processId())).arg(catalogue())),
            qPrintable(result.failure));
        QVERIFY(result.message().contains("Your records are safe in \"" + catalogue() + "\""));
        QCOMPARE(bytesOf(catalogue()), before);
        QCOMPARE(bytesOf(copy()), QByteArray("half a copy from an interrupted run"));
        QCOMPARE(bytesOf(backup()), QByteArray("the backup of an earlier compaction"));
        other.reset();
        otherConnection.reset();
        tool.closeWriteChannel();
        QVERIFY(tool.state() == QProcess::NotRunning || tool.waitForFinished());
        QVERIFY(compactWith(disk).compacted);
    }

    // A catalogue another program put in write-ahead-log mode: held open by that program, with
    // committed changes still only in its -wal file, it is refused and left as it is; once
    // that program is gone, the compacted file and the backup hold every committed change and
    // no log is left beside the new file.
    void writeAheadLogKeepsEveryCommittedChange() {
        execute(catalogue(), "PRAGMA journal_mode = WAL");
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(catalogue()).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        QCOMPARE(sqlite3_exec(other,
                              "PRAGMA wal_autocheckpoint = 0; UPDATE Audio SET Title = Title || "
                              "' (WAL)' WHERE rowid % 2 = 0",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(catalogue() + "-wal").size() > 0);
        const QList<QStringList> changed = CatalogueRows::read(catalogue(), ByContent);
        QVERIFY(changed != m_records);

        DiskFileOperations disk;
        const CompactionSequence::Result refused = compactWith(disk);
        QVERIFY(!refused.compacted);
        QVERIFY2(refused.failure.contains("open in write-ahead-log (WAL) mode"),
                 qPrintable(refused.failure));
        QVERIFY(!QFileInfo::exists(copy()));
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), changed);

        sqlite3_close(other);
        const CompactionSequence::Result done = compactWith(disk);
        QVERIFY2(done.compacted, qPrintable(done.failure));
        for (const QString& path : {catalogue(), backup()}) {
            QCOMPARE(CatalogueRows::read(path, ByContent), changed);
            for (const QString& sidecar : CompactionSequence::sidecarsOf(path))
                QVERIFY2(!QFileInfo::exists(sidecar), qPrintable(sidecar));
        }
        QCOMPARE(CatalogueRows::integrity(catalogue()), QByteArray("ok"));
    }

    // From the hold until the copy has the catalogue's name, another copy of the program cannot
    // open the file for writing and an SQLite writer outside the program cannot write to it.
    void holdsOffOtherWritersUntilTheCopyIsInPlace() {
        FaultyFiles files;
        QStringList open;
        QStringList written;
        bool replaced = false;
        files.eachMoment = [&] {
            const QString& step = files.calls.last();
            if (step.startsWith("hold") || step == "release")
                return;
            try {
                Database otherCopy(catalogue(), CatalogueTable::shape());
                open << step;
            } catch (const DatabaseError& error) {
                if (!error.description().contains("is being compacted by another copy"))
                    open << step + ": " + error.description();
            }
            replaced = replaced || !QFileInfo::exists(copy());
            if (replaced)
                return;
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(catalogue()).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr);
            if (sqlite3_exec(db, "DELETE FROM Audio", nullptr, nullptr, nullptr) != SQLITE_BUSY)
                written << step;
            sqlite3_close(db);
        };
        QVERIFY(compactWith(files).compacted);
        QVERIFY2(open.isEmpty(), qPrintable(open.join(", ")));
        QVERIFY2(written.isEmpty(), qPrintable(written.join(", ")));
        QCOMPARE(CatalogueRows::read(catalogue(), ByContent), m_records);
        const Database afterwards(catalogue(), CatalogueTable::shape());
    }

    // The catalogue is gone before the compaction starts: nothing claims the records are safe
    // in it, and a whole copy left by an earlier run is named.
    // On a read-only mount nothing can be written beside the catalogue: the compaction is
    // refused and says so of the catalogue's folder, not of a copy it never made, and leaves
    // every file as it was. The mount is made in a mount namespace of a child process.
    void readOnlyMountIsSaidAsItIs() {
        const QByteArray before = bytesOf(catalogue());
        int toParent[2];
        QCOMPARE(::pipe(toParent), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(toParent[0]);
            QByteArray said = "unshare";
            const QByteArray folder = QFile::encodeName(m_dir->path());
            if (::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) == 0) {
                DiskFileOperations disk;
                const CompactionSequence::Result result = compactWith(disk);
                said = (result.compacted ? "compacted" : result.failure).toUtf8();
            }
            const bool written =
                ::write(toParent[1], said.constData(), size_t(said.size())) == ssize_t(said.size());
            ::_exit(written ? 0 : 1);
        }
        ::close(toParent[1]);
        QByteArray said;
        char buffer[4096];
        for (ssize_t got; (got = ::read(toParent[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, got);
        ::close(toParent[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (said == "unshare")
            QSKIP("this process may not make a mount of its own");
        const QString failure = QString::fromUtf8(said);
        QVERIFY2(failure.contains("read-only"), qPrintable(failure));
        QVERIFY2(!failure.contains("the catalogue file cannot be opened"), qPrintable(failure));
        QCOMPARE(bytesOf(catalogue()), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"korvanel.mdb"});
    }

    void missingCatalogueIsSaidAsItIs_data() {
        QTest::addColumn<bool>("wholeCopy");
        QTest::newRow("nothing left") << false;
        QTest::newRow("whole copy left") << true;
    }

    void missingCatalogueIsSaidAsItIs() {
        QFETCH(bool, wholeCopy);
        if (wholeCopy)
            QVERIFY(QFile::rename(catalogue(), copy()));
        else
            QVERIFY(QFile::remove(catalogue()));
        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY(!result.compacted);
        const QString message = result.message();
        QVERIFY2(message.contains("The catalogue file \"" + catalogue() + "\" does not exist"),
                 qPrintable(message));
        QVERIFY2(!message.contains("safe"), qPrintable(message));
        QCOMPARE(message.contains("Rename it to \"korvanel.mdb\""), wholeCopy);
        QCOMPARE(QFileInfo::exists(copy()), wholeCopy);
    }

    void realFaultsKeepTheRecords_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("named");
        QTest::newRow("copy name taken by a folder") << "mdbcmpct.mdb"
                                                     << "mdbcmpct.mdb";
        QTest::newRow("backup name taken by a folder") << "korvanel.bak"
                                                       << "korvanel.bak";
    }

    // A folder with a file in it can neither be deleted nor replaced by a file.
    void realFaultsKeepTheRecords() {
        QFETCH(QString, blocked);
        QFETCH(QString, named);
        QVERIFY(QDir(m_dir->path()).mkpath(blocked + "/inside"));
        const QByteArray before = bytesOf(catalogue());
        DiskFileOperations disk;
        const CompactionSequence::Result result = compactWith(disk);
        QVERIFY(!result.compacted);
        QVERIFY2(result.failure.contains(named), qPrintable(result.failure));
        // The reason speaks of the file named, not of the catalogue, which is whole.
        QVERIFY2(!result.failure.contains("the catalogue file"), qPrintable(result.failure));
        QCOMPARE(result.recordsAt, catalogue());
        QCOMPARE(bytesOf(catalogue()), before);
        QVERIFY(QFileInfo(file(blocked + "/inside")).isDir());
        if (blocked != "mdbcmpct.mdb")
            QVERIFY(!QFileInfo::exists(copy()));
    }

    void adviceWhenTheCatalogueIsMissing_data() {
        QTest::addColumn<bool>("catalogueThere");
        QTest::addColumn<QString>("wholeCopyUnder");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("action");
        QTest::newRow("catalogue there") << true << "korvanel.bak" << QString() << QString();
        QTest::newRow("whole copy") << false << "mdbcmpct.mdb"
                                    << "mdbcmpct.mdb"
                                    << "Rename it";
        QTest::newRow("whole backup") << false << "korvanel.bak"
                                      << "korvanel.bak"
                                      << "Copy it";
        QTest::newRow("copy in capitals") << false << "MDBCMPCT.MDB"
                                          << "MDBCMPCT.MDB"
                                          << "Rename it";
        QTest::newRow("nothing whole") << false << QString() << QString() << QString();
    }

    void adviceWhenTheCatalogueIsMissing() {
        QFETCH(bool, catalogueThere);
        QFETCH(QString, wholeCopyUnder);
        QFETCH(QString, named);
        QFETCH(QString, action);
        writeBytes(copy(), "half a copy");
        writeBytes(backup(), QByteArray("SQLite format 3\0garbage", 23));
        if (!wholeCopyUnder.isEmpty()) {
            QFile::remove(file(wholeCopyUnder.toLower()));
            QVERIFY(QFile::copy(catalogue(), file(wholeCopyUnder)));
        }
        if (!catalogueThere)
            QFile::remove(catalogue());
        const QString advice = CatalogueRecovery::advice(appDir());
        QCOMPARE(advice.isEmpty(), named.isEmpty());
        if (named.isEmpty())
            return;
        QVERIFY2(advice.contains("\"" + file(named) + "\""), qPrintable(advice));
        QVERIFY2(advice.contains(action + " to \"korvanel.mdb\""), qPrintable(advice));
    }

    // As root, permissions do not stop reading, so the unreadable cases are names that exist
    // but open as no file: a folder, a link that leads to itself, and a mode-000 file when the
    // tests do not run as root. A named pipe opens without a writer and must not hang.
    void fileExists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << "missing.mdb" << false;
        QTest::newRow("empty path") << QString() << false;
        QTest::newRow("folder") << "folder.mdb" << false;
        QTest::newRow("link to itself") << "loop.mdb" << false;
        QTest::newRow("link to nothing") << "dangling.mdb" << false;
        if (::geteuid() != 0)
            QTest::newRow("no read permission") << "locked.mdb" << false;
        QTest::newRow("named pipe") << "pipe.mdb" << true;
        QTest::newRow("readable") << "korvanel.mdb" << true;
    }

    void fileExists() {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QVERIFY(QDir(m_dir->path()).mkdir("folder.mdb"));
        QVERIFY(QFile::link(file("loop.mdb"), file("loop.mdb")));
        QVERIFY(QFile::link(file("nowhere"), file("dangling.mdb")));
        writeBytes(file("locked.mdb"), "secret");
        QVERIFY(QFile::setPermissions(file("locked.mdb"), {}));
        QCOMPARE(::mkfifo(QFile::encodeName(file("pipe.mdb")).constData(), 0600), 0);
        const int open = openDescriptors();
        QCOMPARE(FileExists(name.isEmpty() ? name : file(name)), exists);
        QCOMPARE(openDescriptors(), open);
    }
};

QTEST_GUILESS_MAIN(TestCompaction)
#include "test_compaction.moc"
