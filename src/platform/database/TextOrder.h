// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct sqlite3;

// The one order of text in the program: the Unicode collation algorithm at secondary strength
// (ICU), so letter case is ignored, accented letters sort beside their base letter, and two
// names equal but for case are one name. The user's locale decides the language's rules; a
// locale ICU has no rules for falls back to the root order. A sort key is a blob whose byte
// order is this order, so SQLite can index and compare it without knowing the collation.
namespace TextOrder {

// Chooses the locale before any text is compared; the user's locale is used otherwise.
void useLocale(const QString& locale);
// The rules in force, naming ICU's actual locale and collation version: keys made under one
// such name compare correctly with each other and with nothing else.
QString rules();

// Negative, zero or positive as a sorts before, with or after b.
int compare(QStringView a, QStringView b);
int compareUtf8(const QByteArray& a, const QByteArray& b);
QByteArray sortKey(QStringView text);

// Gives the connection the SQL function SqlName(text), the sort key or NULL for NULL, and the
// collation of the same name, for this program's own statements: nothing stored names them, so
// other programs read and write the file without them.
inline constexpr const char* SqlName = "korvanel_text_order";
void registerOn(sqlite3* db);

} // namespace TextOrder
