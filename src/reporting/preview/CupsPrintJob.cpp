#include "reporting/preview/CupsPrintJob.h"

#include "reporting/engine/ReportError.h"

#include <cups/cups.h>
#include <memory>

namespace {

struct DestinationDeleter {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationDeleter>;

QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// CUPS answers "no default destination" alike whether the service is missing or has no
// default printer; a connection of our own tells the two apart.
bool serviceReachable() {
    http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                      1, 5000, nullptr);
    httpClose(connection);
    return connection != nullptr;
}

// The destination by name, or the default one for an empty name.
Destination destination(const QString& printer) {
    const QByteArray name = printer.toUtf8();
    Destination found(cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                       printer.isEmpty() ? nullptr : name.constData(), nullptr));
    if (found)
        return found;
    if (!serviceReachable())
        throw ReportError(QStringLiteral("The report cannot be printed: the print service at %1 "
                                         "cannot be reached.")
                              .arg(QString::fromUtf8(cupsServer())));
    if (printer.isEmpty())
        throw ReportError(
            QStringLiteral("The report cannot be printed: no default printer is set up."));
    throw ReportError(
        QStringLiteral("The report cannot be printed: there is no printer \"%1\".").arg(printer));
}

QString option(const cups_dest_t& destination, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, destination.num_options, destination.options));
}

void checkDestination(const cups_dest_t& destination) {
    const QString name = QString::fromUtf8(destination.name);
    // IPP printer-state 5 is "stopped".
    if (option(destination, "printer-state") == QLatin1String("5")) {
        const QString reason = option(destination, "printer-state-message");
        throw ReportError(
            QStringLiteral("The report cannot be printed: the printer \"%1\" is stopped%2.")
                .arg(name, reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }
    if (option(destination, "printer-is-accepting-jobs") == QLatin1String("false"))
        throw ReportError(
            QStringLiteral("The report cannot be printed: the printer \"%1\" does not "
                           "accept jobs.")
                .arg(name));
}

} // namespace

QString CupsPrintJob::defaultPrinter() {
    const Destination found = destination(QString());
    checkDestination(*found);
    return QString::fromUtf8(found->name);
}

void CupsPrintJob::checkReady(const QString& printer) {
    checkDestination(*destination(printer));
}

int CupsPrintJob::submit(const QString& printer, const QString& pdfFile, const QString& title,
                         int copies) {
    cups_option_t* options = nullptr;
    int count = cupsAddOption("copies", QByteArray::number(copies).constData(), 0, &options);
    count = cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &options);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(),
                       pdfFile.toUtf8().constData(), title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0)
        throw ReportError(QStringLiteral("The printer \"%1\" did not take the report: %2.")
                              .arg(printer, lastError()));
    return job;
}
