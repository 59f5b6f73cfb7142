// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>

class QIODevice;

// One line on a terminal that tells how far long work has come: the rows done, the rate and,
// when the whole is known, the time left. It is rewritten in place a few times a second and
// cleared at the end; where standard error is not a terminal nothing is written.
class ProgressLine {
public:
    // total: the amount of the whole in the unit of progress(), 0 when unknown.
    ProgressLine(QIODevice* terminal, qint64 total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // rows done so far; part: how much of the total they make (rows, or bytes read).
    void progress(qint64 rows, qint64 part) {
        if (m_terminal && (rows & 1023) == 0)
            show(rows, part);
    }
    void clear();

    // The line's text after elapsedMs milliseconds.
    static QString text(qint64 rows, qint64 part, qint64 total, qint64 elapsedMs);

private:
    void show(qint64 rows, qint64 part);

    QIODevice* m_terminal;
    qint64 m_total;
    QElapsedTimer m_clock;
    qint64 m_shownAt = 0;
    bool m_shown = false;
};
