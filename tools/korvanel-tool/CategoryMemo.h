#pragma once

#include <QHash>
#include <QString>
#include <functional>

// The category to store for each text of a file's category column, worked out once per
// distinct text: a file repeats a handful of categories over every row. At most Limit texts
// are kept, so that a file of all-different texts takes no more memory than a small one.
class CategoryMemo {
public:
    static constexpr qsizetype Limit = 1024;

    QString stored(const QString& text, const std::function<QString()>& work) {
        const auto found = m_stored.constFind(text);
        if (found != m_stored.constEnd())
            return *found;
        const QString result = work();
        if (m_stored.size() < Limit)
            m_stored.insert(text, result);
        return result;
    }

private:
    QHash<QString, QString> m_stored;
};
