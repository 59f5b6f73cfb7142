// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/Form4.h"
#include "platform/desktop/QtPrompts.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "records/ErrorBox.h"
#include "reporting/Form3.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "selection/Form2.h"
#include "state/CriteriaMode.h"
#include "support/ImageComparison.h"
#include "support/MenuItems.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

// Each window the user sees, rendered as the window system would show it and compared with
// the picture kept beside this test. KORVANEL_RENDER_REFERENCES=1 writes the pictures instead,
// when a change of look is meant.
namespace {

// Draws the program's windows into images and checks them against stored pictures, then checks the
// comparison itself with deliberately altered renders. A map gives each picture a name and a
// function that builds the window and returns its image; the name is both the test row and the
// picture's file name. Functions that need a running program go through fromMainWindow, which
// keeps the program alive only while its callback draws. A null image means the window could not
// be shown, and the tests check for it. The style, font and clock set in initTestCase must be in
// place before a window is built, since they decide its pixels.
const QDateTime FixedTime(QDate(2026, 3, 14), QTime(9, 26, 53));

// A grab has as many pixels as the screen's ratio gives it, so each ratio needs pictures of its
// own. The ratio is rounded to a whole number: 1 gives "x1" and 2 gives "x2".
QString scaleFolder() {
    return QStringLiteral("x%1").arg(qRound(qApp->devicePixelRatio()));
}

// KORVANEL_REFERENCE_DIR must be a string literal, because it is joined to the rest of the pattern
// when the code is compiled. At ratio 1 the name "about" ends in "/x1/about.png".
QString referencePath(const QString& name) {
    return QStringLiteral(KORVANEL_REFERENCE_DIR "/%1/%2.png").arg(scaleFolder(), name);
}

// An unset variable or one that is not a number reads as 0, so the tests compare unless the value
// is exactly 1.
bool renderingReferences() {
    return qEnvironmentVariableIntValue("KORVANEL_RENDER_REFERENCES") == 1;
}

// Few colours but anti-aliased text: a palette of the colours keeps the file small and exact.
QImage compact(const QImage& image) {
    // With 32 bits for each pixel, a scan line can be read directly as an array of QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    // The count is tested once for each row, so the set may pass 256 within a row before the loop
    // stops.
    for (int y = 0; y < rgb.height() && colours.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(line[x]);
    }
    // An 8-bit index reaches 256 colours. With 257 or more some would have to be replaced by near
    // ones, so the image stays in full colour.
    if (colours.size() > 256)
        return rgb;
    // A QSet has no fixed order; sorting the colours gives the same image the same palette each
    // time it is written.
    QList<QRgb> table(colours.begin(), colours.end());
    std::sort(table.begin(), table.end());
    // The table holds each colour of the image, so the closest match is the colour itself and
    // nothing is lost.
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// A window drawn whole, as it paints itself, at the screen's pixel ratio.
QImage rendered(QWidget& window) {
    // Layout and paint events still waiting are handled first, so that the grab shows the window
    // in its settled state.
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Shows each box as the user sees it, renders it while it waits for its answer, then
// answers it.
class ReplayedPrompt : public QtPrompts {
public:
    // Stays null if no message box was active when the timer fired, and callers hand that on as a
    // failure.
    QImage shot;

    // The timer has to be queued before the base class is called, because that call returns only
    // with the box's answer. The timer then fires inside the event loop that the open box runs.
    Answer messageBox(const QString& text, const QString& title, Style style) override {
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The picture is taken first, since accepting the box closes it.
                shot = rendered(*box);
                box->accept();
            }
        });
        return QtPrompts::messageBox(text, title, style);
    }
};

// Form2 takes the ten captions as an array; here they are read from the running form's options 0
// to 9, so the dialog carries the same wording as the main window.
std::array<QString, 10> captionsOf(const Form1& form) {
    std::array<QString, 10> captions;
    for (size_t i = 0; i < captions.size(); ++i)
        captions.at(i) = form.Opt1(int(i))->caption();
    return captions;
}

// Starts the program on a catalogue of one record, or none, shows its main window once the
// clock shows the fixed time, and renders what the drawing makes of it; a null picture when
// the window could not be shown.
QImage fromMainWindow(bool withRecord,
                      const std::function<QImage(ProgramUnderTest&, Form1&)>& drawing) {
    // The program is destroyed when this function returns, so a drawing must hand back an image
    // and keep no reference to the form or the program.
    ProgramUnderTest program;
    // The record is in the catalogue before the program starts, so the main window opens on it.
    if (withRecord)
        program.folder.addRecord("Miles Davis", "Kind of Blue", "Jazz", true, true, false);
    if (!program.start())
        return {};
    Form1& form = *program.form;
    form.show();
    // The time panel is empty until the clock first ticks. A render taken before that would differ
    // from one taken after it, so a caption is awaited, for as long as qWaitFor's default timeout
    // allows.
    const bool ticked = QTest::qWaitFor([&] { return !form.pnlTime()->caption().isEmpty(); });
    return QTest::qWaitForWindowExposed(&form) && ticked ? drawing(program, form) : QImage();
}

QImage mainWindow(bool withRecord) {
    return fromMainWindow(withRecord,
                          [](ProgramUnderTest&, Form1& form) { return rendered(form); });
}

// A new record with its artist typed and nothing else: Update marks what is missing.
QImage mainWindowDuringEntry() {
    return fromMainWindow(true, [](ProgramUnderTest&, Form1& form) {
        QTest::mouseClick(form.CmdAdd(), Qt::LeftButton);
        form.Text1()->setText(QStringLiteral("Charles Mingus"));
        // mouseClick delivers the press and the release before it returns, so the render that
        // follows comes after the click has been handled.
        QTest::mouseClick(form.CmdUpdate(), Qt::LeftButton);
        return rendered(form);
    });
}

// The mode can be captured by reference because fromMainWindow runs the drawing before it returns.
QImage criteriaDialog(const QString& mode) {
    return fromMainWindow(true, [&mode](ProgramUnderTest& program, Form1& form) {
        // Set before the dialog is built, so that it finds the mode in the state from the start.
        program.state.CriteriaMode = mode;
        // The dialog is a local with the form as its parent. It is destroyed when the drawing
        // ends, while the form still exists, and so is not deleted a second time as a child.
        Form2 dialog(program.state, captionsOf(form), &form);
        // Shown without a modal loop, so control comes straight back for the render.
        dialog.show();
        return rendered(dialog);
    });
}

QImage printSelection() {
    return fromMainWindow(true, [](ProgramUnderTest& program, Form1& form) {
        // The dialog works on the running program's own state, scripted prompts and report
        // connections, and like the criteria dialog it goes before its parent form does.
        Form3 dialog(program.state, program.prompts, program.reportConnections, &form);
        dialog.show();
        return rendered(dialog);
    });
}

QImage previewFirstPage() {
    ProgramFolder folder;
    // The numbers are padded to two digits so that text order equals number order. Six records
    // share an artist: i = 0 to 5 give "Artist 00" and i = 39 gives "Artist 06". The remainders
    // vary the media: i = 0 has LP and cassette, i = 1 only CD, and i = 2 none.
    for (int i = 0; i < 40; ++i)
        folder.addRecord(QStringLiteral("Artist %1").arg(i / 6, 2, 10, QChar(u'0')),
                         QStringLiteral("Title %1").arg(i, 2, 10, QChar(u'0')),
                         i % 3 ? "Jazz" : "Rock", i % 2, i % 3 == 0, i % 5 == 0);
    // The prompts and connections are declared before the window that refers to them, so they are
    // destroyed after it.
    ScriptedPrompts prompts;
    ReportConnections connections;
    auto report =
        std::make_shared<ReportEngine>(folder.file("korvanel.rpt"), folder.catalogue(), QString());
    ReportPreviewWindow window(report, prompts, connections);
    // The window lives on the stack, so closing it must not delete it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A set size keeps the picture's dimensions independent of the window's default size.
    window.resize(520, 600);
    window.generate();
    window.show();
    // The page count arrives through the event loop after the window is shown. Waiting for it
    // keeps the render from catching the window before the total is known.
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return window.pageCount() > 0; }))
        return {};
    return rendered(window);
}

// The About box as the main window's menu shows it.
QImage about() {
    return fromMainWindow(true, [](ProgramUnderTest& program, Form1& form) {
        // The answer has to be queued before the menu item is triggered, because the scripted
        // prompts answer from that queue.
        program.prompts.expectMessage(Prompts::Ok);
        if (!MenuItems::trigger(form, QStringLiteral("MnuAbout")).isEmpty() ||
            program.prompts.shown().isEmpty())
            return QImage();
        // The scripted prompts only record the box. Its text, title and style are replayed through
        // a real message box, which can be rendered.
        const ScriptedPrompts::ShownBox& box = program.prompts.shown().constLast();
        ReplayedPrompt replay;
        replay.messageBox(box.text, box.title, Prompts::Style(box.style));
        return replay.shot;
    });
}

QImage compactionWindow() {
    ProgramState state;
    ScriptedPrompts prompts;
    // The callback does no work and just reports success, so the window can be drawn without a
    // catalogue.
    Form4 window([] { return true; }, state, prompts);
    window.show();
    return rendered(window);
}

const QMap<QString, std::function<QImage()>>& windows() {
    // Built once, on first use. The entries are functions, so filling the map renders nothing; a
    // window is built when its entry is called. QMap keeps its keys sorted, which sets the order
    // of the test rows.
    static const QMap<QString, std::function<QImage()>> all{
        {QStringLiteral("main-window-record"),
         [] {
             return mainWindow(true);
         }},
        {QStringLiteral("main-window-empty"),
         [] {
             return mainWindow(false);
         }},
        {QStringLiteral("main-window-entry"), mainWindowDuringEntry},
        {QStringLiteral("criteria-category"),
         [] {
             return criteriaDialog(CriteriaMode::Category);
         }},
        {QStringLiteral("criteria-media"),
         [] {
             return criteriaDialog(CriteriaMode::Media);
         }},
        {QStringLiteral("print-selection"), printSelection},
        {QStringLiteral("preview-first-page"), previewFirstPage},
        {QStringLiteral("compaction-window"), compactionWindow},
        {QStringLiteral("about"), about},
        {QStringLiteral("error-box"),
         [] {
             ReplayedPrompt replay;
             // The replay stands in for the program's prompts, so the box appears with the wording
             // and style that ErrorBox gives it.
             ErrorBox::show(replay, QStringLiteral("database is locked"), Prompts::OkExclamation);
             return replay.shot;
         }},
    };
    return all;
}

// What a test does to a rendered main window before comparing it with the render itself.
enum class Change { None, AntiAliasingMoved, BackgroundPixel, CaptionPixel, FaintPixel };

// Widget positions are in logical units and the shot is in device pixels: at ratio 2 the point
// (10, 5) in the form becomes (20, 10) in the image.
QPoint inPixels(const Form1& form, const QWidget& control, QPoint at) {
    return control.mapTo(&form, at) * qRound(qApp->devicePixelRatio());
}

// The darkest pixel of a control's caption: a pixel of a letter.
QPoint captionPixel(const QImage& shot, const Form1& form, const QWidget& control) {
    const QPoint topLeft = inPixels(form, control, {});
    const QPoint bottomRight = inPixels(form, control, {control.width(), control.height()});
    QPoint darkest = topLeft;
    for (int y = topLeft.y(); y < bottomRight.y(); ++y) {
        // The left quarter is skipped, to search the caption and not the option's round mark. A
        // control 100 pixels wide is searched from its column 25.
        for (int x = topLeft.x() + (bottomRight.x() - topLeft.x()) / 4; x < bottomRight.x(); ++x) {
            // Only a strictly darker pixel replaces the one held, so the first of several equally
            // dark pixels wins, in reading order.
            if (qGray(shot.pixel(x, y)) < qGray(shot.pixel(darkest)))
                darkest = {x, y};
        }
    }
    return darkest;
}

// Each pixel blended half with its right-hand neighbour, as a font renderer that places its
// glyphs a fraction of a pixel apart would draw it.
QImage withAntiAliasingMoved(const QImage& shot) {
    // Colours are read from the shot and written to the copy. Blending in place would feed changed
    // pixels into later ones.
    QImage moved = shot;
    for (int y = 0; y < shot.height(); ++y) {
        // The last column has no right-hand neighbour and keeps its colour.
        for (int x = 0; x + 1 < shot.width(); ++x) {
            const QRgb a = shot.pixel(x, y);
            const QRgb b = shot.pixel(x + 1, y);
            // The halves are whole numbers, rounded down: black (0) beside white (255) becomes
            // 127.
            moved.setPixel(x, y,
                           qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2,
                                (qBlue(a) + qBlue(b)) / 2));
        }
    }
    return moved;
}

QImage changed(const QImage& shot, const Form1& form, Change change) {
    // The copy shares its pixels until the first setPixel, which detaches it, so the shot stays as
    // rendered.
    QImage result = shot;
    const QWidget& cd = *form.ChkCD();
    // A point 3 units in from the check box's right edge at half its height, used as plain
    // background by two of the changes.
    const QPoint plain = inPixels(form, cd, {cd.width() - 3, cd.height() / 2});
    switch (change) {
    case Change::None:
        break;
    case Change::AntiAliasingMoved:
        result = withAntiAliasingMoved(shot);
        break;
    case Change::BackgroundPixel:
        result.setPixel(plain, qRgb(239, 239, 239));
        break;
    case Change::CaptionPixel:
        result.setPixel(captionPixel(shot, form, *form.Opt1(1)), qRgb(255, 0, 0));
        break;
    case Change::FaintPixel:
        result.setPixel(plain, qRgb(192, 192, 200));
        break;
    }
    return result;
}

} // namespace

// Needed for Change to serve as a column of test data; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Change)

class TestReferenceImages : public QObject {
    Q_OBJECT

    // Where a failing comparison leaves its pictures, in the build folder.
    static QString differencePath(const QString& name, const QString& kind) {
        const QString folder = QDir::current().absoluteFilePath(
            QStringLiteral("reference-differences/") + scaleFolder());
        // Creates the missing folders on the way and succeeds if they already exist.
        QDir().mkpath(folder);
        return folder + u'/' + name + u'-' + kind + QStringLiteral(".png");
    }

private slots:
    // The same look on every machine: Qt's own style and icons, the delivered fonts, a fixed
    // clock and a caret that does not blink.
    void initTestCase() {
        // The application takes ownership of the style.
        QApplication::setStyle(new ProgramStyle);
        QApplication::setFont(Fonts::sansSerif(8.25, false));
        QApplication::setCursorFlashTime(0);
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths({});
        Clock::use(std::make_unique<FixedClock>(FixedTime));
        // QFontInfo names the font actually found, which may be a substitute for the one asked
        // for. Another font would make the pictures differ for no fault of the windows, and a
        // failure here keeps the tests from running at all.
        const QString family = QFontInfo(Fonts::sansSerif(8.25, false)).family();
        if (family != QLatin1String("Liberation Sans"))
            QFAIL(qPrintable(QStringLiteral("the pictures are drawn in Liberation Sans "
                                            "(fonts-liberation), but the font found is %1")
                                 .arg(family)));
    }

    void cleanupTestCase() { Clock::use(nullptr); }

    // The comparison lets a font renderer's anti-aliasing pass, and nothing else.
    void comparisonAllowsOnlyAntiAliasing_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("differing");
        // The number is how many pixels the comparison must count: none for an allowed change, one
        // for each row that alters a single pixel.
        QTest::newRow("as rendered") << Change::None << 0;
        QTest::newRow("anti-aliasing moved") << Change::AntiAliasingMoved << 0;
        QTest::newRow("a check box's background pixel") << Change::BackgroundPixel << 1;
        QTest::newRow("an option caption's pixel in red") << Change::CaptionPixel << 1;
        QTest::newRow("a pixel faintly bluer") << Change::FaintPixel << 1;
    }

    void comparisonAllowsOnlyAntiAliasing() {
        QFETCH(Change, change);
        QFETCH(int, differing);
        // Both images are filled inside the callback, because finding the pixel to change needs
        // the live form's geometry.
        QImage shot;
        QImage changedShot;
        fromMainWindow(true, [&](ProgramUnderTest&, Form1& form) {
            shot = rendered(form);
            changedShot = changed(shot, form, change);
            return shot;
        });
        // If the main window was not shown, the callback never ran and both images are null.
        QVERIFY(!shot.isNull());
        const ImageComparison comparison(changedShot, shot);
        QCOMPARE(comparison.differingPixels(), differing);
        QCOMPARE(comparison.matches(), differing == 0);
    }

    void windowsMatchTheirPictures_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : windows().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void windowsMatchTheirPictures() {
        QFETCH(QString, name);
        // Row names come from the map's own keys, so the lookup finds a function to call.
        const QImage shot = windows().value(name)();
        QVERIFY2(!shot.isNull(), "the window could not be shown");
        // In writing mode the render becomes the picture and nothing is compared.
        if (renderingReferences()) {
            QDir().mkpath(QFileInfo(referencePath(name)).path());
            // Quality 0 asks for the smallest file; PNG is lossless, so the pixels do not change.
            QVERIFY(compact(shot).save(referencePath(name), "PNG", 0));
            return;
        }
        // Null when the file is missing or cannot be read.
        const QImage reference(referencePath(name));
        QVERIFY2(!reference.isNull(),
                 qPrintable(QStringLiteral("no picture at %1; scripts/render-references makes it")
                                .arg(referencePath(name))));
        const ImageComparison comparison(shot, reference);
        if (comparison.matches())
            return;
        // Pictures are left behind only for a window that differs.
        const QString shown = differencePath(name, QStringLiteral("rendered"));
        shot.save(shown);
        QString failure = QStringLiteral("%1 differs from %2; as rendered: %3")
                              .arg(name, referencePath(name), shown);
        // Marking pixels one by one makes sense only for images of equal size; otherwise the two
        // sizes are reported.
        if (comparison.sizesMatch()) {
            const QString marks = differencePath(name, QStringLiteral("difference"));
            comparison.difference().save(marks);
            failure += QStringLiteral("; %1 pixels differ, in red in %2")
                           .arg(comparison.differingPixels())
                           .arg(marks);
        } else {
            failure += QStringLiteral("; its size is %1x%2, the picture's %3x%4")
                           .arg(shot.width())
                           .arg(shot.height())
                           .arg(reference.width())
                           .arg(reference.height());
        }
        QFAIL(qPrintable(failure));
    }
};

QTEST_MAIN(TestReferenceImages)
#include "test_reference_images.moc"
