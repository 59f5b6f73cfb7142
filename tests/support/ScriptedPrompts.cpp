// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedPrompts.h"

#include <QStringList>
#include <QTest>

namespace {

// The title is recorded as the user would see it, so messageMismatch must be given the application
// title, not an empty one, for a box shown without a title.
QString shownTitle(const QString& title) {
    return title.isEmpty() ? Prompts::ApplicationTitle : title;
}

bool boxHasButton(Prompts::Style style, Prompts::Answer answer) {
    switch (style) {
    case Prompts::OkCancelQuestion:
        return answer == Prompts::Ok || answer == Prompts::Cancel;
    case Prompts::YesNoQuestion:
        return answer == Prompts::Yes || answer == Prompts::No;
    // Styles other than the two questions count as having an OK button alone, so a scripted Cancel
    // or Yes on a plain message fails the test.
    default:
        return answer == Prompts::Ok;
    }
}

void failTest(const QString& message) {
    // qFail can return after recording the failure, so callers still need to hand the program some
    // answer.
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

} // namespace

void ScriptedPrompts::expectMessage(Answer answer) {
    m_script.push_back({Kind::Message, answer, QString()});
}

void ScriptedPrompts::expectInput(const QString& answer) {
    // The Ok only fills the field; inputBox reads nothing but the text.
    m_script.push_back({Kind::Input, Ok, answer});
}

void ScriptedPrompts::clear() {
    // Both lists are emptied, so unused answers are dropped and messageMismatch counts from index
    // 0 again.
    m_script.clear();
    m_shown.clear();
}

Prompts::Answer ScriptedPrompts::messageBox(const QString& text, const QString& title,
                                            Style style) {
    // The box is recorded before its answer is looked up, so one that was not scripted still
    // appears in shown().
    m_shown.append({Kind::Message, text, shownTitle(title), style, QString()});
    ScriptedAnswer taken;
    if (!takeAnswer(Kind::Message, text, taken))
        return Ok;
    // The answer has already left the script here, so one without a matching button is used up all
    // the same.
    if (!boxHasButton(style, taken.answer)) {
        failTest(QStringLiteral("The message box \"%1\" (style %2) has no button for the "
                                "scripted answer %3")
                     .arg(text, QString::number(style), QString::number(taken.answer)));
        return Ok;
    }
    return taken.answer;
}

QString ScriptedPrompts::inputBox(const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    m_shown.append({Kind::Input, prompt, shownTitle(title), NoStyle, defaultText});
    ScriptedAnswer taken;
    return takeAnswer(Kind::Input, prompt, taken) ? taken.text : QString();
}

QString ScriptedPrompts::messageMismatch(int index, const QString& text, const QString& title,
                                         int style) const {
    if (index >= m_shown.size())
        return QStringLiteral("only %1 boxes were shown").arg(m_shown.size());
    const ShownBox& box = m_shown.at(index);
    QStringList differences;
    // Differences are gathered rather than stopping at the first. An input box carries style -1,
    // so it is normally reported for its style as well as its kind.
    if (box.kind != Kind::Message)
        differences << QStringLiteral("it is an input box");
    if (box.text != text)
        differences << QStringLiteral("text \"%1\", expected \"%2\"").arg(box.text, text);
    if (box.title != title)
        differences << QStringLiteral("title \"%1\", expected \"%2\"").arg(box.title, title);
    if (box.style != style)
        differences << QStringLiteral("style %1, expected %2").arg(box.style).arg(style);
    return differences.join(QStringLiteral("; "));
}

bool ScriptedPrompts::takeAnswer(Kind kind, const QString& boxText, ScriptedAnswer& taken) {
    const QString boxName =
        kind == Kind::Message ? QStringLiteral("message box") : QStringLiteral("input box");
    if (m_script.empty()) {
        failTest(QStringLiteral("Unscripted %1 \"%2\"").arg(boxName, boxText));
        return false;
    }
    // An answer of the other kind stays at the front. If an input answer is scripted and a message
    // box comes first, the test fails, but the next input box still takes that answer.
    if (m_script.front().kind != kind) {
        failTest(QStringLiteral("The %1 \"%2\" was shown where the test scripted another kind "
                                "of box")
                     .arg(boxName, boxText));
        return false;
    }
    taken = m_script.front();
    m_script.pop_front();
    return true;
}
