#pragma once

#include <QByteArray>
#include <QStringView>

// Text comparison as the catalogue's NOCASE collation does it, so that a report selects and
// groups exactly the records the record list shows: ASCII letters compare without regard to
// case, every other character by its UTF-8 bytes, which is the order of code points.
namespace NoCase {

// Negative, zero or positive as a sorts before, with or after b.
int compare(QStringView a, QStringView b);
int compareUtf8(const QByteArray& a, const QByteArray& b);

} // namespace NoCase
