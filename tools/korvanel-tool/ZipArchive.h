// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The one member of a zip file that a Tellico collection keeps (stored or deflated), read and
// written with zlib.
class ZipArchive {
public:
    // Whether the bytes start as a zip file does.
    static bool isZip(const QByteArray& bytes);
    // The member's bytes; raises ToolFailure when the archive is damaged or lacks it.
    static QByteArray read(const QByteArray& zip, const QString& member);
    // A zip file holding the one member, deflated.
    static QByteArray write(const QString& member, const QByteArray& data);
};
