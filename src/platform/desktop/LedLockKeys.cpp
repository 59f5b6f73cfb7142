// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/LedLockKeys.h"

#include <QDir>
#include <QFile>

namespace {

// Gives the part of a light's name after "::"; any other key gives an empty string, on which
// isLocked gives up before reading the folder.
QString lightName(Qt::Key key) {
    switch (key) {
    case Qt::Key_CapsLock:
        return QStringLiteral("capslock");
    case Qt::Key_NumLock:
        return QStringLiteral("numlock");
    default:
        return QString();
    }
}

} // namespace

std::optional<bool> LedLockKeys::isLocked(Qt::Key key, const QString& ledFolder) {
    const QString light = lightName(key);
    if (light.isEmpty())
        return std::nullopt;
    // Each light is named device::function, for example input3::capslock.
    const QDir folder(ledFolder);
    const QStringList lights =
        folder.entryList({QStringLiteral("*::") + light}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Stays empty until a brightness file opens, which keeps "no readable light" apart from "every
    // light off".
    std::optional<bool> locked;
    for (const QString& name : lights) {
        QFile brightness(folder.filePath(name + QStringLiteral("/brightness")));
        if (!brightness.open(QIODevice::ReadOnly))
            continue;
        const bool lit = brightness.readAll().trimmed().toInt() > 0;
        // Lights reading 0, 1, 0 give false, true, true: a later unlit keyboard cannot undo a lit
        // one.
        locked = locked.value_or(false) || lit;
    }
    return locked;
}
