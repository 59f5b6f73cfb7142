// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "support/CatalogueRows.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The installed program, started as the desktop starts it, with a home folder of the test's
// own: it makes the user's folder, seeds it from the installed defaults without ever copying
// a program into it, and never overwrites the user's files. What the window shows is compared with
// a window the test starts on the same files. The launched window is kept in the build folder
// (screenshots/installed-window.png) for a person to look at.
namespace {

const QString Installed = QStringLiteral(KORVANEL_INSTALLED "/usr");
const QString Program = Installed + QStringLiteral("/bin/korvanel");
const QString Delivered = Installed + QStringLiteral("/share/korvanel/");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

void insertRecords(const QString& catalogue) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    const int result = sqlite3_exec(db,
                                    "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) "
                                    "VALUES ('Otis Redding', 'Otis Blue', "
                                    "'Soul', 1, 0, 1), ('Aretha Franklin', 'Lady Soul', 'Soul', "
                                    "0, 1, 0)",
                                    nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(result, SQLITE_OK);
}

const QByteArray UsersIni = "[KORVANEL]\nCategory0=&Soul\nCategory1=&Jazz\nCategory2=&Classical\n"
                            "Category3=Blue&s\nCategory4=F&olk\nCategory5=Cou&ntry\n"
                            "Category6=&Hip-Hop\nCategory7=&World\nCategory8=Electron&ic\n";

// The installed program, started in an environment of the test's making.
class Launched {
public:
    explicit Launched(const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(Program, {});
    }
    ~Launched() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    // The main window once it is on the screen; 0 when none came up.
    WId mainWindow() {
        if (!m_process.waitForStarted(5000))
            return 0;
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(m_process.processId()), QStringLiteral("--name"),
                      QStringLiteral("^Korvanel$")});
        if (!search.waitForFinished(20000)) {
            search.kill();
            search.waitForFinished();
            return 0;
        }
        return search.readAllStandardOutput().split('\n').first().toULongLong();
    }

    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// A start that must stop: what it wrote to standard error while its message box is up, which
// the test closes by ending the program, as it has no one to press OK.
QByteArray refusal(const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(Program, {});
    QByteArray error;
    while (!error.contains('\n') && program.waitForReadyRead(10000))
        error += program.readAllStandardError();
    program.terminate();
    program.waitForFinished(5000);
    return error + program.readAllStandardError();
}

// The entries of the folder that anyone may execute, folders aside.
QStringList executables(const QString& folder) {
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
            found << entry.fileName();
    }
    return found;
}

// A tmpfs mounted for one test, unmounted at its end.
class Mount {
public:
    Mount(const QString& target, const QString& options)
        : m_target(target) {
        m_mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("tmpfs"), target}) == 0;
    }
    ~Mount() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_target});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_target;
    bool m_mounted = false;
};

// The parts of the main window that show the current record and the category names.
QList<QWidget*> recordParts(const Form1& form) {
    return {form.Text1(), form.Text2(), form.Opt1(0),
            form.ChkCD(), form.ChkLP(), form.ChkCassette()};
}

QList<QImage> partsOf(const QImage& window, const Form1& layout) {
    QList<QImage> parts;
    for (QWidget* part : recordParts(layout))
        parts << window.copy(QRect(part->mapTo(&layout, QPoint(0, 0)), part->size()));
    return parts;
}

QImage grab(WId window) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
        QImage::Format_RGB32);
}

} // namespace

class TestInstallX11 : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;

    QString userFolder(const QString& dataHome) const {
        return (dataHome.startsWith(u'/') ? dataHome
                                          : m_home.filePath(QStringLiteral(".local/share"))) +
               QStringLiteral("/korvanel");
    }

    // The test's own window on the user's INI and records, showing what the launched one must.
    static void expectWindowShowsUsersRecord(WId launched) {
        ProgramUnderTest reference;
        writeFile(reference.folder.file(QStringLiteral("KORVANEL.INI")), UsersIni);
        insertRecords(reference.folder.catalogue());
        QVERIFY(reference.start());
        QVERIFY(!reference.form->Text1()->text().isEmpty());
        // Not shown, as on the screen it would lie over the launched window and be grabbed
        // in its place.
        const QList<QImage> expected =
            partsOf(reference.form->grab().toImage().convertToFormat(QImage::Format_RGB32),
                    *reference.form);
        // The launched window may still be painting, or show the blinking text cursor.
        QTRY_VERIFY_WITH_TIMEOUT(partsOf(grab(launched), *reference.form) == expected, 10000);
        QDir().mkpath(QStringLiteral("screenshots"));
        grab(launched).save(QStringLiteral("screenshots/installed-window.png"));
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(QFileInfo(Program).isExecutable());
        // As the program's main sets them, so that both windows draw alike.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setFont(Fonts::sansSerif(8.25, false));
    }

    void init() {
        QVERIFY(m_home.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.remove(QStringLiteral("XDG_DATA_HOME"));
    }

    void cleanup() {
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void firstStartMakesTheUsersFolder_data() {
        QTest::addColumn<QString>("dataHome");
        QTest::newRow("XDG_DATA_HOME unset") << QString();
        QTest::newRow("XDG_DATA_HOME set") << m_home.filePath(QStringLiteral("data"));
        // XDG base directories ignore a relative XDG_DATA_HOME.
        QTest::newRow("XDG_DATA_HOME relative") << QStringLiteral("data");
    }
    void firstStartMakesTheUsersFolder() {
        QFETCH(QString, dataHome);
        if (!dataHome.isEmpty())
            m_environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        Launched program(m_environment);
        QVERIFY(program.mainWindow() != 0);

        const QString folder = userFolder(dataHome);
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0700));
        // The program notes its text order in the catalogue at its first opening, so the
        // catalogue is compared by its records.
        QVERIFY(QFile::exists(folder + QStringLiteral("/korvanel.mdb")));
        for (const QString name : {"KORVANEL.INI", "korvanel.rpt"}) {
            QVERIFY2(QFile::exists(folder + u'/' + name), qPrintable(name));
            QCOMPARE(bytesOf(folder + u'/' + name), bytesOf(Delivered + name));
        }
        QVERIFY(CatalogueRows::read(folder + QStringLiteral("/korvanel.mdb"),
                                    CatalogueRows::Order::AsWritten)
                    .isEmpty());
        QCOMPARE(executables(folder), QStringList());
        QVERIFY(program.running());
    }

    // The user's files come from an earlier start and were changed since, or were put there
    // by hand under names in other letter case: either way they stay as they are, while the
    // copy of the program an older version kept there goes.
    void laterStartKeepsTheUsersFiles_data() {
        QTest::addColumn<bool>("madeByFirstStart");
        QTest::addColumn<QString>("iniName");
        QTest::addColumn<QString>("catalogueName");
        QTest::newRow("second start") << true << "KORVANEL.INI"
                                      << "korvanel.mdb";
        QTest::newRow("names in other case") << false << "korvanel.ini"
                                             << "KORVANEL.MDB";
    }
    void laterStartKeepsTheUsersFiles() {
        QFETCH(bool, madeByFirstStart);
        QFETCH(QString, iniName);
        QFETCH(QString, catalogueName);
        const QString folder = userFolder(QString());
        if (madeByFirstStart) {
            {
                Launched first(m_environment);
                QVERIFY(first.mainWindow() != 0);
            }
            // As an older version left its copy of the program, and one half written.
            writeFile(folder + QStringLiteral("/korvanel"), "#!/bin/sh\nexit 3\n");
            writeFile(folder + QStringLiteral("/.korvanel.AbC123"), "#!/bin/sh\nexit 3\n");
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(Delivered + QStringLiteral("korvanel.mdb"),
                                folder + u'/' + catalogueName));
            QVERIFY(QFile::setPermissions(folder + u'/' + catalogueName,
                                          QFile::ReadOwner | QFile::WriteOwner));
        }
        writeFile(folder + u'/' + iniName, UsersIni);
        insertRecords(folder + u'/' + catalogueName);
        // The program fills the sort keys of records written by another program, so the
        // catalogue is compared by its records.
        const QList<QStringList> catalogue =
            CatalogueRows::read(folder + u'/' + catalogueName, CatalogueRows::Order::AsWritten);

        Launched later(m_environment);
        const WId window = later.mainWindow();
        QVERIFY(window != 0);
        expectWindowShowsUsersRecord(window);

        QCOMPARE(bytesOf(folder + u'/' + iniName), UsersIni);
        QCOMPARE(
            CatalogueRows::read(folder + u'/' + catalogueName, CatalogueRows::Order::AsWritten),
            catalogue);
        // No second INI file or catalogue beside the user's, and no program.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
        QCOMPARE(executables(folder), QStringList());
    }

    // Started from the desktop nobody sees a shell, so the reason is shown in a box too.
    void unusableFolderIsReported() {
        const QString notAFolder = m_home.filePath(QStringLiteral("data"));
        writeFile(notAFolder, "a file where the folder should be");
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), notAFolder);
        const QByteArray error = refusal(m_environment);
        QVERIFY2(error.contains("korvanel: Korvanel cannot make the folder " + notAFolder.toUtf8()),
                 error.constData());
    }

    // Someone else could swap the user's catalogue in such a folder: the program refuses it.
    void foreignFolderIsRefused_data() {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("another user's") << true << 0755 << QByteArray("belongs to another user");
        QTest::newRow("others may write") << false << 0777 << QByteArray("Others may write");
        QTest::newRow("its group may write") << false << 0770 << QByteArray("Others may write");
    }
    void foreignFolderIsRefused() {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QFETCH(QByteArray, reason);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const QString folder = userFolder(QString());
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        if (otherOwner)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        const QByteArray error = refusal(m_environment);
        QVERIFY2(error.contains(reason), error.constData());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Nothing is run from the user's folder, so a noexec mount holds it as well as any.
    void noexecDataHomeWorks() {
        const QString dataHome = m_home.filePath(QStringLiteral("noexec"));
        QVERIFY(QDir().mkpath(dataHome));
        const Mount mount(dataHome, QStringLiteral("noexec,nosuid,nodev,mode=0700"));
        if (!mount.mounted())
            QSKIP("mounting a tmpfs needs root, in a container also the right to mount");
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        Launched program(m_environment);
        QVERIFY(program.mainWindow() != 0);
        QVERIFY(QFile::exists(dataHome + QStringLiteral("/korvanel/korvanel.mdb")));
        QCOMPARE(executables(dataHome + QStringLiteral("/korvanel")), QStringList());
    }

    // A folder the user may not write in, as an upgrade or a backup restored may leave it,
    // still opens: the catalogue read-only.
    void readOnlyFolderOpens() {
        const QString folder = userFolder(QString());
        {
            Launched first(m_environment);
            QVERIFY(first.mainWindow() != 0);
        }
        writeFile(folder + QStringLiteral("/korvanel"), "#!/bin/sh\nexit 3\n");
        insertRecords(folder + QStringLiteral("/korvanel.mdb"));
        const QByteArray catalogue = bytesOf(folder + QStringLiteral("/korvanel.mdb"));
        for (const QString name : {"KORVANEL.INI", "korvanel.rpt", "korvanel.mdb"})
            QVERIFY(QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        Launched later(m_environment);
        QVERIFY(later.mainWindow() != 0);
        QVERIFY(later.running());
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(bytesOf(folder + QStringLiteral("/korvanel.mdb")), catalogue);
    }

    // Many first starts at once, as a desktop that restores a session might: each one comes
    // up, and the folder holds one of each file.
    void simultaneousFirstStarts() {
        std::vector<std::unique_ptr<Launched>> programs;
        for (int i = 0; i < 12; ++i)
            programs.push_back(std::make_unique<Launched>(m_environment));
        for (const auto& program : programs)
            QVERIFY(program->mainWindow() != 0);
        const QString folder = userFolder(QString());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"KORVANEL.INI", "korvanel.mdb", "korvanel.rpt"}));
    }

    // A compaction cut off before its last rename, on a file system without hard links, left
    // the records under the backup name and the compacted copy: they come back as the
    // catalogue, and no empty catalogue is put in their place.
    void interruptedCompactionIsRecoveredBeforeSeeding() {
        const QString folder = userFolder(QString());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const QString name : {"korvanel.bak", "mdbcmpct.mdb"}) {
            QVERIFY(QFile::copy(Delivered + QStringLiteral("korvanel.mdb"), folder + u'/' + name));
            QVERIFY(
                QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner | QFile::WriteOwner));
            insertRecords(folder + u'/' + name);
        }
        const QList<QStringList> records = CatalogueRows::read(
            folder + QStringLiteral("/mdbcmpct.mdb"), CatalogueRows::Order::AsWritten);
        QCOMPARE(records.size(), 2);
        Launched program(m_environment);
        QVERIFY(program.mainWindow() != 0);
        QCOMPARE(CatalogueRows::read(folder + QStringLiteral("/korvanel.mdb"),
                                     CatalogueRows::Order::AsWritten),
                 records);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/mdbcmpct.mdb")));
    }
};

QTEST_MAIN(TestInstallX11)
#include "test_install_x11.moc"
