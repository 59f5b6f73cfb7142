// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One token of a selection formula; position counts characters from 1.
struct FormulaToken {
    enum class Kind {
        Field,  // {Table.Field}: table and field in text, separated by a dot
        String, // the text between apostrophes, doubled apostrophes made single
        True,
        False,
        And,
        Or,
        Not,
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        OpenParenthesis,
        CloseParenthesis,
        End,
    };

    Kind kind = Kind::End;
    QString text;
    int position = 1;
};
