// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellicoCollection.h"

#include "CsvWriter.h"
#include "ToolFailure.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Turns Tellico music collections into entries and catalogue records into Tellico files. Reading
// takes the XML out of the zip, or the bytes as they are, and walks it element by element; the
// entries can then be laid out as CSV for the import. Writing builds the XML in memory and zips
// it. Both directions share the member name and the type number, and the medium names written here
// are the ones TellicoMapping compares with.
const QString Namespace = QStringLiteral("http://periapsis.org/tellico/");
const QString MusicType = QStringLiteral("4");
const QString XmlMember = QStringLiteral("tellico.xml");

ToolFailure refused(const QString& fileName, const QString& why) {
    return ToolFailure(ToolFailure::Failed,
                       QStringLiteral("%1: %2. Nothing was imported.").arg(fileName, why));
}

// Expects the reader on the entry's start tag and leaves it on the matching end tag, because each
// branch consumes its child element whole. The loop in read depends on this to find the next
// entry.
TellicoCollection::Entry readEntry(QXmlStreamReader& xml) {
    TellicoCollection::Entry entry;
    entry.id = xml.attributes().value(QStringLiteral("id")).toString();
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"title") {
            // An element nested in the text is an error to readElementText; it ends the loops and
            // read then refuses the file.
            entry.title = xml.readElementText();
        } else if (name == u"medium") {
            entry.medium = xml.readElementText();
        } else if (name == u"artists" || name == u"genres") {
            // The name is a view into the reader's own data, so the list is chosen before the next
            // element is read.
            QStringList& list = name == u"artists" ? entry.artists : entry.genres;
            while (xml.readNextStartElement())
                list << xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return entry;
}

} // namespace

QList<TellicoCollection::Entry> TellicoCollection::read(const QByteArray& bytes,
                                                        const QString& fileName) {
    const QByteArray text = ZipArchive::isZip(bytes) ? ZipArchive::read(bytes, XmlMember) : bytes;
    QXmlStreamReader xml(text);
    // Empty input and input that is no XML have no first element, so they are refused here too.
    if (!xml.readNextStartElement() || xml.name() != u"tellico")
        throw refused(fileName, QStringLiteral("it is not a Tellico collection (a .tc file or "
                                               "its tellico.xml)"));
    QList<Entry> entries;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"collection") {
            xml.skipCurrentElement();
            continue;
        }
        const QString type = xml.attributes().value(QStringLiteral("type")).toString();
        // A collection without a type attribute gives an empty string and is refused as well.
        if (type != MusicType)
            throw refused(fileName, QStringLiteral("it is not a music collection (Tellico type "
                                                   "%1); only music collections are imported")
                                        .arg(type));
        while (xml.readNextStartElement()) {
            if (xml.name() == u"entry")
                entries << readEntry(xml);
            else
                xml.skipCurrentElement();
        }
    }
    // The loops end in the same way at a closing tag and at an XML error. This check tells the two
    // apart, and raising drops the entries gathered so far.
    if (xml.hasError())
        throw refused(fileName, QStringLiteral("its XML is broken at line %1: %2")
                                    .arg(xml.lineNumber())
                                    .arg(xml.errorString()));
    return entries;
}

QByteArray TellicoCollection::asCsv(const QList<Entry>& entries, QHash<qint64, QString>* lines) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CsvWriter writer(buffer);
        writer.writeRow(QStringList{QStringLiteral("Artist"), QStringLiteral("Title"),
                                    QStringLiteral("Genres"), QStringLiteral("Medium")});
        // Tellico shows several artists joined with "; ".
        qint64 line = 2;
        for (const Entry& entry : entries) {
            // Genres are joined with the unit separator that TellicoMapping splits on, so a genre
            // holding a comma or semicolon stays whole.
            const QStringList row = {entry.artists.join(QStringLiteral("; ")), entry.title,
                                     entry.genres.join(u'\x1F'), entry.medium};
            writer.writeRow(row);
            if (lines)
                lines->insert(line, entry.id);
            line += 1 + row.join(QString()).count(u'\n');
        }
        writer.flush();
    }
    return buffer.data();
}

// The order of the tests decides: a record held on both CD and LP gives Compact Disc alone.
QString TellicoCollection::mediumFor(const CatalogueRecord& record) {
    if (record.cd)
        return QStringLiteral("Compact Disc");
    if (record.lp)
        return QStringLiteral("Vinyl");
    if (record.cassette)
        return QStringLiteral("Cassette");
    return {};
}

QByteArray TellicoCollection::write(const QList<CatalogueRecord>& records) {
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico "
                                "V11.0//EN' 'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>"));
    // Called before the root element is started, so that the declaration lands on the tellico
    // element.
    xml.writeDefaultNamespace(Namespace);
    xml.writeStartElement(QStringLiteral("tellico"));
    xml.writeAttribute(QStringLiteral("syntaxVersion"), QStringLiteral("11"));
    xml.writeStartElement(QStringLiteral("collection"));
    xml.writeAttribute(QStringLiteral("title"), QStringLiteral("Korvanel"));
    xml.writeAttribute(QStringLiteral("type"), MusicType);
    xml.writeStartElement(QStringLiteral("fields"));
    // The attribute below still belongs to this empty element, which needs no end of its own; the
    // writeEndElement after it closes fields.
    xml.writeEmptyElement(QStringLiteral("field"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("_default"));
    xml.writeEndElement();
    int id = 0;
    for (const CatalogueRecord& record : records) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(++id));
        xml.writeTextElement(QStringLiteral("title"), record.title);
        const QString medium = mediumFor(record);
        if (!medium.isEmpty())
            xml.writeTextElement(QStringLiteral("medium"), medium);
        xml.writeStartElement(QStringLiteral("artists"));
        // The artist "A; B" becomes two artist elements, which asCsv joins again with the same
        // separator.
        for (const QString& artist : record.artist.split(QStringLiteral("; ")))
            xml.writeTextElement(QStringLiteral("artist"), artist);
        xml.writeEndElement();
        if (!record.category.isEmpty()) {
            xml.writeStartElement(QStringLiteral("genres"));
            xml.writeTextElement(QStringLiteral("genre"), record.category);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Closes the collection and tellico elements, which are still open here.
    xml.writeEndDocument();
    return ZipArchive::write(XmlMember, text);
}
