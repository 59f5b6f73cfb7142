// SPDX-License-Identifier: GPL-3.0-or-later
// fill_order CATALOGUE: puts the catalogue's records in order as the main window does in the
// background, writing a line to standard output at each transaction done, so that a test can
// kill it at any point of the work.
#include "platform/database/OrderFill.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    OrderFill fill(QString::fromLocal8Bit(argv[1]), CatalogueTable::shape());
    QObject::connect(&fill, &OrderFill::progressed, &fill, [](qint64 placed, qint64 total) {
        std::printf("placed %lld of %lld\n", static_cast<long long>(placed),
                    static_cast<long long>(total));
        std::fflush(stdout);
    });
    QObject::connect(&fill, &OrderFill::finished, &app, &QCoreApplication::quit);
    QObject::connect(&fill, &OrderFill::failed, &fill, [](const QString& description) {
        std::fprintf(stderr, "%s\n", qPrintable(description));
        QCoreApplication::exit(1);
    });
    fill.start();
    return QCoreApplication::exec();
}
