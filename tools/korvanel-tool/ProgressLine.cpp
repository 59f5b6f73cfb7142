// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressLine.h"

#include <QIODevice>

namespace {

// A new line a few times a second is as fast as anyone reads it.
constexpr qint64 IntervalMs = 250;

QString duration(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ProgressLine::ProgressLine(QIODevice* terminal, qint64 total)
    : m_terminal(terminal)
    , m_total(total) {
    m_clock.start();
}

ProgressLine::~ProgressLine() {
    clear();
}

QString ProgressLine::text(qint64 rows, qint64 part, qint64 total, qint64 elapsedMs) {
    QString line = QStringLiteral("%1 rows").arg(rows);
    if (elapsedMs > 0)
        line += QStringLiteral(", %1 rows/s").arg(rows * 1000 / elapsedMs);
    if (total > 0 && part > 0 && part <= total)
        line += QStringLiteral(", %1%, %2 left")
                    .arg(part * 100 / total)
                    .arg(duration((total - part) * elapsedMs / part / 1000));
    return line;
}

void ProgressLine::show(qint64 rows, qint64 part) {
    const qint64 now = m_clock.elapsed();
    if (now - m_shownAt < IntervalMs)
        return;
    m_shownAt = now;
    m_shown = true;
    // \r and the erase-line sequence keep it one line however it shortens.
    m_terminal->write("\r\x1b[K" + text(rows, part, m_total, now).toUtf8());
}

void ProgressLine::clear() {
    if (!m_shown)
        return;
    m_terminal->write("\r\x1b[K");
    m_shown = false;
}
