// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/PrivateProfile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView withoutTrailingBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QStringView trimBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    return withoutTrailingBlanks(text);
}

// Windows removes one matching pair of surrounding quotes, double or single.
QStringView withoutQuotes(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// Files saved by old Windows systems are in the ANSI code page; 0x80-0x9F differ from
// Latin-1, and the five bytes Windows leaves unassigned map to the C1 controls as it does.
QString decodeWindows1252(QByteArrayView bytes) {
    static constexpr std::array<char16_t, 32> c1Range = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(c1Range[code - 0x80]) : QChar(code));
    }
    return text;
}

QString decodeProfileText(QByteArray bytes) {
    // Windows reads a Unicode file by its byte order mark, as Notepad saves it.
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8)
        return QStringDecoder(*marked).decode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless, so that a cut-off sequence at the very end counts as invalid UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

// Far more than any profile holds; a larger file is not one.
constexpr qint64 MaxProfileBytes = 1 << 20;

// An unreadable file reads as empty, which answers the default like a missing one. Only a
// regular file is read: a FIFO would block the start for ever, a device never end.
QByteArray readProfileBytes(const QString& iniPath) {
    const int fd =
        ::open(QFile::encodeName(iniPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    QByteArray bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= MaxProfileBytes) {
        bytes.resize(qsizetype(status.st_size));
        const ssize_t read = pread(fd, bytes.data(), size_t(bytes.size()), 0);
        bytes.resize(read < 0 ? 0 : qsizetype(read));
    }
    ::close(fd);
    return bytes;
}

std::optional<QString> findValue(QStringView text, QStringView section, QStringView key) {
    bool inSection = false;
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = trimBlanks(line);
        if (line.startsWith(u';'))
            continue;
        const qsizetype nameEnd = line.lastIndexOf(u']');
        if (line.startsWith(u'[') && nameEnd > 0) {
            // Only the first section of that name is searched.
            if (inSection)
                return std::nullopt;
            inSection =
                trimBlanks(line.sliced(1, nameEnd - 1)).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0)
            continue;
        if (trimBlanks(line.first(equals)).compare(key, Qt::CaseInsensitive) == 0)
            return withoutQuotes(trimBlanks(line.sliced(equals + 1))).toString();
    }
    return std::nullopt;
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultText, int bufferSize,
                                const QString& iniPath) {
    const QString text = decodeProfileText(readProfileBytes(iniPath));
    const std::optional<QString> value = findValue(text, section, key);
    const QString result = value ? *value : withoutTrailingBlanks(defaultText).toString();
    return result.left(std::max(bufferSize - 1, 0));
}
