// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

// A value worked out once for each text while the text keeps coming back: a file repeats its
// artists, short titles and handful of categories over many rows. The memo starts afresh when
// it holds Limit texts, so its memory stays small and it follows a file sorted by the column as
// well as one in any order. A null text counts as the empty one.
template <class Value> class TextMemo {
public:
    static constexpr qsizetype Limit = 4096;

    template <class Work> Value of(const QString& text, Work&& work) {
        const auto found = m_values.constFind(text);
        if (found != m_values.constEnd())
            return *found;
        if (m_values.size() >= Limit)
            m_values.clear();
        return *m_values.insert(text, work());
    }

private:
    QHash<QString, Value> m_values;
};
