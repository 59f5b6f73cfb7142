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
#include <sqlite3.h>

// The installed launcher, started as the desktop starts it, with a home folder of the test's
// own: it makes the user's program folder, starts the program from there, and never overwrites
// the user's files. What the window shows is compared with a window the test starts on the
// same files. The launched window is kept in the build folder
// (screenshots/installed-window.png) for a person to look at.
namespace {

const QString Installed = QStringLiteral(KORVANEL_INSTALLED "/usr");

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

// The installed program, started through the launcher in an environment of the test's making.
class Launched {
public:
    explicit Launched(const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(Installed + QStringLiteral("/bin/korvanel"), {});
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
        QVERIFY(QFileInfo(Installed + QStringLiteral("/bin/korvanel")).isExecutable());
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
        const QString delivered = Installed + QStringLiteral("/lib/korvanel/");
        // The program notes its text order in the catalogue at its first opening, so the
        // catalogue is compared by its records.
        QVERIFY(QFile::exists(folder + QStringLiteral("/korvanel.mdb")));
        for (const QString name : {"KORVANEL.INI", "korvanel.rpt", "korvanel"}) {
            QVERIFY2(QFile::exists(folder + u'/' + name), qPrintable(name));
            QCOMPARE(bytesOf(folder + u'/' + name), bytesOf(delivered + name));
        }
        QVERIFY(CatalogueRows::read(folder + QStringLiteral("/korvanel.mdb"),
                                    CatalogueRows::Order::AsWritten)
                    .isEmpty());
        QVERIFY(program.running());
    }

    // The user's files come from an earlier start and were changed since, or were put there
    // by hand under names in other letter case: either way they stay as they are, while the
    // copy of the program follows the installed one.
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
            // As a copy of an older version would be after an upgrade.
            writeFile(folder + QStringLiteral("/korvanel"), "#!/bin/sh\nexit 3\n");
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(Installed + QStringLiteral("/lib/korvanel/korvanel.mdb"),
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
        QCOMPARE(bytesOf(folder + QStringLiteral("/korvanel")),
                 bytesOf(Installed + QStringLiteral("/lib/korvanel/korvanel")));
        // No second INI file or catalogue beside the user's.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

    // Started from the desktop nobody sees a shell, but the reason is still told, and nothing
    // is started on a folder that is not there.
    void unusableFolderIsReported() {
        const QString notAFolder = m_home.filePath(QStringLiteral("data"));
        writeFile(notAFolder, "a file where the folder should be");
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), notAFolder);
        QProcess launcher;
        launcher.setProcessEnvironment(m_environment);
        launcher.start(Installed + QStringLiteral("/bin/korvanel"), {});
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 1);
        QVERIFY2(launcher.readAllStandardError().contains(
                     "korvanel: cannot make the program folder " + notAFolder.toUtf8()),
                 "no reason given");
    }
};

QTEST_MAIN(TestInstallX11)
#include "test_install_x11.moc"
