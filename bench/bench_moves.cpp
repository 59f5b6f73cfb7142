// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "FileCache.h"
#include "Selections.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <ctime>
#include <poll.h>
#include <unistd.h>

// bench_moves LABEL FOLDER: a move to the next record as the user waits for it, timed from
// outside the program: from Ctrl+Page Down pressed at the X server (XTest) to the first image
// the window hands to the server for it (XDamage), in walks that start at places spread over
// the whole catalogue, under each kind of criterion; against a bare Qt program that makes the
// same two setText calls on the same key, walked by turns with the program, so that both meet
// the same load of a shared machine. Run it under a real X server (scripts/bench starts Xvfb).
namespace {

constexpr int Parts = 40;      // walks, each from its own place in the catalogue
constexpr int WalkLength = 50; // moves in each walk
constexpr int QuietMs = 3;     // no image for this long: the window is at rest
constexpr int NoImageMs = 500; // a move that shows nothing in this time shows nothing at all

qint64 nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One program under test, started with its window shown and answering commands.
class Target {
public:
    Target(const QString& program, const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        const QStringList words = QString::fromUtf8(readLine()).split(u' ');
        if (words.size() != 6 || words.first() != QStringLiteral("window"))
            qFatal("%s did not show its window", qPrintable(program));
        window = Window(words.at(1).toULongLong());
        ignored = QRect(words.at(2).toInt(), words.at(3).toInt(), words.at(4).toInt(),
                        words.at(5).toInt());
    }

    ~Target() {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    void command(const QString& line) {
        m_process.write(line.toUtf8() + '\n');
        if (readLine() != "ready")
            qFatal("%s: no answer to %s", qPrintable(m_process.program()), qPrintable(line));
    }

    Window window = 0;
    QRect ignored;

private:
    QByteArray readLine() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(600000))
                qFatal("%s stopped answering: %s", qPrintable(m_process.program()),
                       qPrintable(m_process.errorString()));
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
};

// The connection to the X server that presses the keys and watches the images.
class XServer {
public:
    XServer()
        : m_display(XOpenDisplay(nullptr)) {
        int event = 0, error = 0, major = 0, minor = 0;
        if (!m_display)
            qFatal("cannot open the X display");
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            qFatal("the X server has no XTest extension");
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error))
            qFatal("the X server has no DAMAGE extension");
        m_control = XKeysymToKeycode(m_display, XK_Control_L);
        m_pageDown = XKeysymToKeycode(m_display, XK_Next);
    }

    ~XServer() { XCloseDisplay(m_display); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    void watch(const Target& target) {
        XDamageCreate(m_display, target.window, XDamageReportRawRectangles);
        XSync(m_display, False);
    }

    // Brings the window to the top, with the keyboard, and lets it repaint what it uncovers.
    void focus(const Target& target) {
        m_window = target.window;
        m_ignored = target.ignored;
        XRaiseWindow(m_display, m_window);
        XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
        waitQuiet(20);
    }

    // Microseconds from Ctrl+Page Down at the server to the move's first image, or -1 when
    // the window showed none.
    double timeNext() {
        XTestFakeKeyEvent(m_display, m_control, True, CurrentTime);
        XSync(m_display, False);
        usleep(1000); // the program has taken the Ctrl press before the timed key comes
        waitQuiet(0);
        const qint64 pressed = nowNs();
        XTestFakeKeyEvent(m_display, m_pageDown, True, CurrentTime);
        XFlush(m_display);
        const qint64 shown = nextImage(pressed + qint64(NoImageMs) * 1000000);
        XTestFakeKeyEvent(m_display, m_pageDown, False, CurrentTime);
        XTestFakeKeyEvent(m_display, m_control, False, CurrentTime);
        XFlush(m_display);
        waitQuiet(QuietMs);
        return shown < 0 ? -1 : double(shown - pressed) / 1e3;
    }

    // Takes every image until none has come for the time given.
    void waitQuiet(int ms) {
        XEvent event;
        while (nextEvent(event, nowNs() + qint64(ms) * 1000000)) {
        }
    }

private:
    qint64 nextImage(qint64 deadline) {
        XEvent event;
        while (nextEvent(event, deadline)) {
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            const auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event);
            const XRectangle& area = damage.area;
            if (damage.drawable == m_window &&
                !m_ignored.contains(QRect(area.x, area.y, area.width, area.height)))
                return nowNs();
        }
        return -1;
    }

    bool nextEvent(XEvent& event, qint64 deadline) {
        while (!XPending(m_display)) {
            const qint64 left = deadline - nowNs();
            if (left <= 0)
                return false;
            pollfd input{ConnectionNumber(m_display), POLLIN, 0};
            poll(&input, 1, int((left + 999999) / 1000000));
        }
        XNextEvent(m_display, &event);
        return true;
    }

    Display* m_display;
    int m_damageEvent = 0;
    Window m_window = 0;
    QRect m_ignored;
    KeyCode m_control = 0;
    KeyCode m_pageDown = 0;
};

struct Moves {
    std::vector<double> us;
    int withoutImage = 0;
};

void walk(XServer& server, Moves& moves) {
    for (int i = 0; i < WalkLength; ++i) {
        const double us = server.timeNext();
        if (us < 0)
            ++moves.withoutImage;
        else
            moves.us.push_back(us);
    }
}

void rows(const QString& label, const QString& name, const Moves& ours, const Moves& bare) {
    if (ours.withoutImage > 0)
        std::fprintf(stderr,
                     "%s, %s: %d moves showed no new image within %d ms (a record that reads "
                     "exactly as the one before it changes nothing on the screen); left out\n",
                     qPrintable(label), qPrintable(name), ours.withoutImage, NoImageMs);
    if (bare.withoutImage > 0)
        std::fprintf(stderr, "%s, %s: %d moves of the bare program showed no new image\n",
                     qPrintable(label), qPrintable(name), bare.withoutImage);
    for (const auto& [p, what] : {std::pair{0.5, "p50"}, std::pair{0.99, "p99"}})
        BenchTable::row(QStringLiteral("%1: next, key at the X server to image, %2, %3 of %4")
                            .arg(label, name, QString::fromLatin1(what))
                            .arg(ours.us.size()),
                        BenchTable::percentile(ours.us, p) / 1000.0, QStringLiteral("ms"),
                        BenchTable::percentile(bare.us, p) / 1000.0, 1.1);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QDir dir(QCoreApplication::applicationDirPath());
    FileCache::readWhole(
        QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("korvanel.mdb")));
    XServer server;
    Target bare(dir.filePath(QStringLiteral("bare_moves")), {});
    Target probe(dir.filePath(QStringLiteral("move_probe")), {QString::fromLocal8Bit(argv[2])});
    server.watch(bare);
    server.watch(probe);
    for (int i = 0; i < int(Selections::all.size()); ++i) {
        probe.command(QStringLiteral("select %1").arg(i));
        Moves ours, baseline;
        for (int part = 0; part < Parts; ++part) {
            server.focus(probe);
            probe.command(QStringLiteral("goto %1 %2 %3").arg(part).arg(Parts).arg(WalkLength));
            server.waitQuiet(20);
            walk(server, ours);
            server.focus(bare);
            walk(server, baseline);
        }
        rows(label, Selections::all.at(i).first, ours, baseline);
    }
    return 0;
}
