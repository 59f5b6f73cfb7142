#pragma once

#include <QString>
#include <QStringList>

// The table a database file must hold, with the fields its users read and write, so that a
// file of another kind is refused when it is opened rather than at its first use.
struct TableShape {
    QString table;
    QStringList fields;
};
