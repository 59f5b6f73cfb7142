// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"

#include <QList>
#include <QString>
#include <deque>

// Prompts for tests: the test scripts the user's answers in order and reads back every box the
// program showed. A box the test did not script fails the test instead of waiting for a user.
class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Message, Input };

    // The style of an input box, which has none of its own.
    static constexpr int NoStyle = -1;

    struct ShownBox {
        Kind kind;
        QString text;
        // The title as shown, ApplicationTitle when the program gave none.
        QString title;
        int style;
        QString defaultText;
    };

    void expectMessage(Answer answer);
    void expectInput(const QString& answer);

    const QList<ShownBox>& shown() const { return m_shown; }
    // Empty when the index-th box shown was a message box with this text, title (as shown)
    // and style; otherwise what differs, for the test's failure message.
    QString messageMismatch(int index, const QString& text, const QString& title, int style) const;
    void clear();
    bool allAnswersUsed() const { return m_script.empty(); }

    Answer messageBox(const QString& text, const QString& title, Style style) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;

private:
    struct ScriptedAnswer {
        Kind kind;
        Answer answer;
        QString text;
    };

    // The next scripted answer when it is of this kind; otherwise fails the test.
    bool takeAnswer(Kind kind, const QString& boxText, ScriptedAnswer& taken);

    std::deque<ScriptedAnswer> m_script;
    QList<ShownBox> m_shown;
};
