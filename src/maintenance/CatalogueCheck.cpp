#include "maintenance/CatalogueCheck.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

qint64 CatalogueCheck::recordCount(const QString& path, Database::Access access) {
    const Database database(path, CatalogueTable::shape(), access);
    const QString context = QStringLiteral("The catalogue file \"%1\" cannot be checked").arg(path);
    SqlStatement check(database.handle(), QStringLiteral("PRAGMA quick_check"), context);
    check.step();
    const QString verdict = check.value(0).toString();
    if (verdict != QLatin1String("ok"))
        throw DatabaseError(
            QStringLiteral("The catalogue file \"%1\" is damaged: %2.").arg(path, verdict));
    SqlStatement count(database.handle(), QStringLiteral("SELECT COUNT(*) FROM Audio"), context);
    count.step();
    return count.int64(0);
}
