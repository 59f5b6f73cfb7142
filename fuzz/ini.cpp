// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader on any file content: every key of the program's section, at buffer sizes
// from none to more than the longest line.
#include "platform/system/PrivateProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// The reader takes a file, so each input is written to one in a folder of the run's own.
QString profilePath() {
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("KORVANEL.INI"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile file(profilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const int bufferSize = size > 0 ? int(data[0]) - 8 : 80;
    for (int i = 0; i <= 9; ++i)
        GetPrivateProfileString(QStringLiteral("KORVANEL"), QStringLiteral("Category%1").arg(i),
                                QStringLiteral("none"), i == 9 ? bufferSize : 80, profilePath());
    return 0;
}
