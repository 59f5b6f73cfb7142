// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipArchive.h"

#include "ToolFailure.h"

#include <QtEndian>
#include <zlib.h>

namespace {

// Reads and writes zip files held in memory. read searches backwards for the end record, walks the
// directory to the wanted name, and follows its offset to the local header and the data, which it
// returns as stored or passes through inflateRaw. It takes its numbers through u32 and u16, which
// check bounds, so a file cut short ends in a ToolFailure. write deflates the data and lays out
// local header, data, directory and end record in that order.
constexpr quint32 LocalHeader = 0x04034b50;
constexpr quint32 CentralHeader = 0x02014b50;
constexpr quint32 EndOfDirectory = 0x06054b50;
constexpr int EndSize = 22;

ToolFailure damaged(const QString& why) {
    return ToolFailure(ToolFailure::Failed,
                       QStringLiteral("The collection is not a zip file Tellico wrote: %1. "
                                      "Nothing was imported.")
                           .arg(why));
}

quint32 u32(const QByteArray& bytes, qsizetype at) {
    // The last byte read must lie inside: of 10 bytes, position 6 passes and 7 raises.
    if (at < 0 || at + 4 > bytes.size())
        throw damaged(QStringLiteral("it ends too early"));
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size())
        throw damaged(QStringLiteral("it ends too early"));
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Deflate packs at most about 1032 bytes into one; a larger claim is a damaged file, not a
// reason to allocate gigabytes.
constexpr qint64 MaxRatio = 1032;

QByteArray inflateRaw(const QByteArray& packed, qsizetype size) {
    // Checked before the allocation. The extra 1024 leaves room for tiny members: 10 packed bytes
    // may claim up to 10320 + 1024 = 11344.
    if (size > MaxRatio * packed.size() + 1024)
        throw damaged(QStringLiteral("its sizes do not fit its data"));
    QByteArray data(size, Qt::Uninitialized);
    z_stream stream = {};
    // Negative window bits select raw deflate, since a zip member carries no zlib header or
    // checksum.
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = uInt(data.size());
    // The buffer has exactly the claimed size, so one call must reach the end of the stream. A
    // claim that is too small stops it earlier, and one that is too large shows in total_out.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != uLong(size))
        throw damaged(QStringLiteral("its compressed data is broken"));
    return data;
}

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

bool ZipArchive::isZip(const QByteArray& bytes) {
    // The size is tested first so that short input is never read past its end. An archive without
    // members starts with the end record and gives false.
    return bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == LocalHeader;
}

QByteArray ZipArchive::read(const QByteArray& zip, const QString& member) {
    // A comment of unknown length may follow the end record, hence the search from the last place
    // it fits: 78 in a file of 100 bytes. Below 22 bytes the start is negative and the loop does
    // not run.
    qsizetype end = zip.size() - EndSize;
    while (end >= 0 && u32(zip, end) != EndOfDirectory)
        --end;
    if (end < 0)
        throw damaged(QStringLiteral("it has no directory"));
    const quint16 count = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    const QByteArray wanted = member.toUtf8();
    for (int i = 0; i < count; ++i) {
        if (u32(zip, at) != CentralHeader)
            throw damaged(QStringLiteral("its directory is broken"));
        const quint16 method = u16(zip, at + 10);
        // Sizes come from the directory, because a local header may leave them zero when the
        // archive was written as a stream.
        const quint32 packedSize = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const quint16 nameLength = u16(zip, at + 28);
        const qsizetype local = u32(zip, at + 42);
        const QByteArray name = zip.mid(at + 46, nameLength);
        // Steps to the next entry past the fixed part, name, extra field and comment: 57 bytes for
        // an 11-byte name alone. This entry's fields must be read before this.
        at += 46 + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
        if (name != wanted)
            continue;
        // The local header's own lengths count here, as its extra field can differ from the
        // directory's. With the header at 0, an 11-byte name and no extra field, the data starts
        // at 41.
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (u32(zip, local) != LocalHeader || data + qsizetype(packedSize) > zip.size())
            throw damaged(QStringLiteral("%1 is cut short").arg(member));
        const QByteArray packed = zip.mid(data, packedSize);
        if (method == 0)
            return packed;
        if (method == Z_DEFLATED)
            return inflateRaw(packed, size);
        throw damaged(QStringLiteral("%1 is compressed in a way other than deflate").arg(member));
    }
    throw damaged(QStringLiteral("it holds no %1").arg(member));
}

QByteArray ZipArchive::write(const QString& member, const QByteArray& data) {
    // compressBound gives the worst case, so that a single deflate call can finish; packed is then
    // cut to the bytes written.
    QByteArray packed(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
    z_stream stream = {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Zip wants the checksum of the data before compression.
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    const QByteArray name = member.toUtf8();
    // Both headers share these fields in this order, so one function keeps them in agreement; it
    // needs packed and crc to be final.
    auto header = [&](bool central) {
        QByteArray out;
        put32(out, central ? CentralHeader : LocalHeader);
        if (central)
            put16(out, 20); // made by
        put16(out, 20);     // needed to extract
        put16(out, 0x0800); // the name is UTF-8
        put16(out, Z_DEFLATED);
        put16(out, 0);    // 00:00
        put16(out, 0x21); // 1 January 1980, the first date a zip file holds
        put32(out, crc);
        put32(out, quint32(packed.size()));
        put32(out, quint32(data.size()));
        put16(out, quint16(name.size()));
        put16(out, 0); // extra
        if (central) {
            put16(out, 0); // comment
            put16(out, 0); // disk
            put16(out, 0); // internal attributes
            put32(out, 0); // external attributes
            put32(out, 0); // the local header's offset
        }
        return out + name;
    };
    QByteArray zip = header(false) + packed;
    const QByteArray directory = header(true);
    // Taken before the directory is appended, since the end record must hold where it starts: 30 +
    // 11 + 100 = 141 for an 11-byte name and 100 packed bytes.
    const auto directoryAt = quint32(zip.size());
    zip += directory;
    put32(zip, EndOfDirectory);
    // One 32-bit zero fills two 16-bit disk numbers.
    put32(zip, 0); // disks
    // The entries on this disk, then the entries in all.
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, quint32(directory.size()));
    put32(zip, directoryAt);
    put16(zip, 0); // comment
    return zip;
}
