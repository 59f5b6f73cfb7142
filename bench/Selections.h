#pragma once

#include <QList>
#include <QString>
#include <utility>

// The record sources the program builds for each kind of criterion, named for the table.
namespace Selections {

inline const QString order = QStringLiteral(" ORDER BY Audio.Artist, Audio.Title");
inline const QString exclusion = QStringLiteral(
    "Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' AND Audio.Category <> 'Classical' AND "
    "Audio.Category <> 'Blues' AND Audio.Category <> 'Folk' AND Audio.Category <> 'Country' AND "
    "Audio.Category <> 'Hip-Hop' AND Audio.Category <> 'World' AND Audio.Category <> 'Electronic'");

inline const QList<std::pair<QString, QString>> all = {
    {"none", "SELECT * FROM Audio" + order},
    {"artist", "SELECT * FROM Audio WHERE Audio.Artist >= 'M'" + order},
    {"category", "SELECT * FROM Audio WHERE Audio.Category = 'Jazz'" + order},
    {"exclusion list", "SELECT * FROM Audio WHERE " + exclusion + order},
    {"media", "SELECT * FROM Audio WHERE Audio.CD = True AND Audio.LP = True AND "
              "Audio.Cassette = True" +
                  order},
    {"all together", "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category = 'Jazz' "
                     "AND Audio.CD = True" +
                         order},
};

} // namespace Selections
