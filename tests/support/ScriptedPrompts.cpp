#include "ScriptedPrompts.h"

#include <QTest>

namespace {

QString shownTitle(const QString& title) {
    return title.isEmpty() ? Prompts::ApplicationTitle : title;
}

bool boxHasButton(Prompts::Style style, Prompts::Answer answer) {
    switch (style) {
    case Prompts::OkCancelQuestion:
        return answer == Prompts::Ok || answer == Prompts::Cancel;
    case Prompts::YesNoQuestion:
        return answer == Prompts::Yes || answer == Prompts::No;
    default:
        return answer == Prompts::Ok;
    }
}

void failTest(const QString& message) {
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

} // namespace

void ScriptedPrompts::expectMessage(Answer answer) {
    m_script.push_back({Kind::Message, answer, QString()});
}

void ScriptedPrompts::expectInput(const QString& answer) {
    m_script.push_back({Kind::Input, Ok, answer});
}

void ScriptedPrompts::clear() {
    m_script.clear();
    m_shown.clear();
}

Prompts::Answer ScriptedPrompts::messageBox(const QString& text, const QString& title,
                                            Style style) {
    m_shown.append({Kind::Message, text, shownTitle(title), style, QString()});
    ScriptedAnswer taken;
    if (!takeAnswer(Kind::Message, text, taken))
        return Ok;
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

bool ScriptedPrompts::takeAnswer(Kind kind, const QString& boxText, ScriptedAnswer& taken) {
    const QString boxName =
        kind == Kind::Message ? QStringLiteral("message box") : QStringLiteral("input box");
    if (m_script.empty()) {
        failTest(QStringLiteral("Unscripted %1 \"%2\"").arg(boxName, boxText));
        return false;
    }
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
