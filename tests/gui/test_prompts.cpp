// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/QtPrompts.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// The prompts seam: the scripted prompts the tests answer through, and the Qt boxes the program
// shows for each style.
namespace {

// Runs the check on the modal box as soon as the program shows it.
template <class Box, class Check> void whenShown(Check check) {
    // The zero-length timer cannot fire until an event loop runs, so whenShown has to be called
    // before the prompt call that blocks; the loop of the modal box then runs the lambda. The
    // check is captured by copy because whenShown has returned by that time.
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<Box*>(modal);
        if (!box) {
            // Closing whatever is shown keeps the failing test from waiting for a user.
            if (modal)
                modal->close();
            // QFAIL records the failure and returns from this lambda only. The check is skipped,
            // and the test function goes on once the prompt call returns.
            QFAIL("no box of the expected kind is shown");
        }
        check(box);
    });
}

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void scriptedPromptsAnswerAndLog();
    void scriptedPromptsFailOnUnscriptedBox();
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a
    // table, the second runs once for each of its rows.
    void qtPromptsMessageBox_data();
    void qtPromptsMessageBox();
    void qtPromptsInputBox_data();
    void qtPromptsInputBox();
};

void TestPrompts::scriptedPromptsAnswerAndLog() {
    ScriptedPrompts prompts;
    prompts.expectMessage(Prompts::No);
    prompts.expectInput(QStringLiteral("Abba"));
    // Two answers are still waiting here, so false is the right result; without this line the
    // later check would also pass if allAnswersUsed were always true.
    QVERIFY(!prompts.allAnswersUsed());

    QCOMPARE(prompts.messageBox(QStringLiteral("Delete?"), QString(), Prompts::YesNoQuestion),
             Prompts::No);
    QCOMPARE(
        prompts.inputBox(QStringLiteral("Artist:"), QStringLiteral("Find"), QStringLiteral("A")),
        QStringLiteral("Abba"));

    QVERIFY(prompts.allAnswersUsed());
    const QList<ScriptedPrompts::ShownBox>& shown = prompts.shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, ScriptedPrompts::Kind::Message);
    QCOMPARE(shown[0].text, QStringLiteral("Delete?"));
    // The box was asked for with an empty title, and the log holds the application's title in its
    // place.
    QCOMPARE(shown[0].title, Prompts::ApplicationTitle);
    QCOMPARE(shown[0].style, int(Prompts::YesNoQuestion));
    QCOMPARE(shown[1].kind, ScriptedPrompts::Kind::Input);
    QCOMPARE(shown[1].text, QStringLiteral("Artist:"));
    QCOMPARE(shown[1].title, QStringLiteral("Find"));
    QCOMPARE(shown[1].defaultText, QStringLiteral("A"));

    prompts.clear();
    QVERIFY(prompts.shown().isEmpty());
}

void TestPrompts::scriptedPromptsFailOnUnscriptedBox() {
    ScriptedPrompts prompts;
    // Qt Test applies an expected failure to the next check that is made, and Continue lets the
    // test run on after it to the second case.
    QEXPECT_FAIL("", "a box the test did not script fails the test", Continue);
    QCOMPARE(prompts.messageBox(QStringLiteral("Unexpected"), QString(), Prompts::OkOnly),
             Prompts::Ok);

    // An OkInformation box has no Yes button, so this queued answer cannot belong to it.
    prompts.expectMessage(Prompts::Yes);
    QEXPECT_FAIL("", "an answer the box has no button for fails the test", Continue);
    QCOMPARE(prompts.messageBox(QStringLiteral("Saved."), QString(), Prompts::OkInformation),
             Prompts::Ok);
    // Both refused boxes are in the log too, so a failing test can still look up what was shown.
    QCOMPARE(prompts.shown().size(), 2);
}

void TestPrompts::qtPromptsMessageBox_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<int>("escapeAnswer");

    // A value must have exactly the type of its column, so a lone Ok is wrapped in
    // StandardButtons, while Ok | Cancel already gives that type.
    QTest::newRow("0") << 0 << QMessageBox::NoIcon << QMessageBox::StandardButtons(QMessageBox::Ok)
                       << QMessageBox::Ok << int(Prompts::Ok);
    QTest::newRow("16") << 16 << QMessageBox::Critical
                        << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
                        << int(Prompts::Ok);
    QTest::newRow("33") << 33 << QMessageBox::Question << (QMessageBox::Ok | QMessageBox::Cancel)
                        << QMessageBox::Ok << int(Prompts::Cancel);
    // With two buttons the answer to Escape differs from the default button: this box starts on
    // Yes, but Escape gives No.
    QTest::newRow("36") << 36 << QMessageBox::Question << (QMessageBox::Yes | QMessageBox::No)
                        << QMessageBox::Yes << int(Prompts::No);
    QTest::newRow("48") << 48 << QMessageBox::Warning
                        << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
                        << int(Prompts::Ok);
    QTest::newRow("64") << 64 << QMessageBox::Information
                        << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
                        << int(Prompts::Ok);
}

void TestPrompts::qtPromptsMessageBox() {
    QFETCH(int, style);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(int, escapeAnswer);

    // The lambda gets copies of these pointers, so what it writes while the box is open can be
    // read here after the call.
    auto seen = std::make_shared<QMessageBox::Icon>();
    auto seenButtons = std::make_shared<QMessageBox::StandardButtons>();
    auto seenDefault = std::make_shared<QMessageBox::StandardButton>();
    auto seenTitle = std::make_shared<QString>();
    auto seenText = std::make_shared<QString>();
    whenShown<QMessageBox>([=](QMessageBox* box) {
        *seen = box->icon();
        *seenButtons = box->standardButtons();
        *seenDefault = box->standardButton(box->defaultButton());
        *seenTitle = box->windowTitle();
        *seenText = box->text();
        // Escape ends the box and lets messageBox return, so everything wanted from the box is
        // read before it.
        QTest::keyClick(box, Qt::Key_Escape);
    });

    QtPrompts prompts;
    const Prompts::Answer answer =
        prompts.messageBox(QStringLiteral("<b>Abba</b> & Queen"), QString(), Prompts::Style(style));

    QCOMPARE(int(answer), escapeAnswer);
    QCOMPARE(*seen, icon);
    QCOMPARE(*seenButtons, buttons);
    QCOMPARE(*seenDefault, defaultButton);
    QCOMPARE(*seenTitle, Prompts::ApplicationTitle);
    // The tags and the ampersand reach the box as they were passed, neither escaped nor stripped.
    QCOMPARE(*seenText, QStringLiteral("<b>Abba</b> & Queen"));
}

void TestPrompts::qtPromptsInputBox_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");

    QTest::newRow("accepted") << true << QStringLiteral("Queen");
    QTest::newRow("cancelled") << false << QString();
}

void TestPrompts::qtPromptsInputBox() {
    QFETCH(bool, accept);
    QFETCH(QString, answer);

    auto seenDefault = std::make_shared<QString>();
    auto seenTitle = std::make_shared<QString>();
    whenShown<QInputDialog>([=](QInputDialog* box) {
        *seenDefault = box->textValue();
        *seenTitle = box->windowTitle();
        // The text is replaced in both rows, after the default has been read, so the cancelled row
        // shows that rejecting drops typed text.
        box->setTextValue(QStringLiteral("Queen"));
        accept ? box->accept() : box->reject();
    });

    QtPrompts prompts;
    QCOMPARE(
        prompts.inputBox(QStringLiteral("Artist:"), QStringLiteral("Find"), QStringLiteral("Abba")),
        answer);
    QCOMPARE(*seenDefault, QStringLiteral("Abba"));
    QCOMPARE(*seenTitle, QStringLiteral("Find"));
}

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestPrompts)
#include "test_prompts.moc"
