// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/CupsPrintJob.h"

#include "reporting/engine/ReportError.h"

#include <QLibrary>
#include <cups/cups.h>
#include <memory>

namespace {

// libcups and the libraries it pulls in (Kerberos, GnuTLS, Avahi) are loaded at the first
// print, not at every start-up of a program that mostly never prints.
struct Cups {
    // Each member takes its pointer type from the declaration in cups.h, so the compiler checks
    // calls through the table against the real signatures. The operand of decltype is never
    // evaluated, so naming a function here does not make the program link to libcups.
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsAddOption) cupsAddOption;
    decltype(&::cupsPrintFile2) cupsPrintFile2;
    decltype(&::cupsFreeOptions) cupsFreeOptions;
};

// The function type is deduced from the member passed in. The cast hides any mismatch, so the name
// must be that of the same function the member was declared from.
template <typename Function> void resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        throw ReportError(QStringLiteral("The report cannot be printed: the print service's "
                                         "library has no function %1 (%2).")
                              .arg(QLatin1String(name), library.errorString()));
}

// Every CUPS call in these functions goes through this table, so whichever comes first loads the
// library, and any of them can throw ReportError if that fails.
const Cups& cups() {
    // The major version 2 makes Qt look for libcups.so.2, the name the runtime package installs,
    // rather than the bare libcups.so that usually comes with the development package.
    static QLibrary library(QStringLiteral("cups"), 2);
    static Cups functions{};
    static bool loaded = false;
    if (loaded)
        return functions;
    if (!library.load())
        throw ReportError(QStringLiteral("The report cannot be printed: the print service's "
                                         "library cannot be loaded (%1).")
                              .arg(library.errorString()));
    resolve(library, "cupsFreeDests", functions.cupsFreeDests);
    resolve(library, "cupsLastErrorString", functions.cupsLastErrorString);
    resolve(library, "httpConnect2", functions.httpConnect2);
    resolve(library, "httpClose", functions.httpClose);
    resolve(library, "cupsServer", functions.cupsServer);
    resolve(library, "ippPort", functions.ippPort);
    resolve(library, "cupsEncryption", functions.cupsEncryption);
    resolve(library, "cupsGetNamedDest", functions.cupsGetNamedDest);
    resolve(library, "cupsGetOption", functions.cupsGetOption);
    resolve(library, "cupsAddOption", functions.cupsAddOption);
    resolve(library, "cupsPrintFile2", functions.cupsPrintFile2);
    resolve(library, "cupsFreeOptions", functions.cupsFreeOptions);
    // Set only once every function is resolved. If a step above throws, the flag stays false and
    // the next call tries the whole load again instead of handing out a half-filled table.
    loaded = true;
    return functions;
}

struct DestinationDeleter {
    // A destination got by name is a single allocated element, so it is freed as an array of one.
    // The table is already loaded by then, because the destination itself came through it, so this
    // does not throw from a destructor.
    void operator()(cups_dest_t* destination) const { cups().cupsFreeDests(1, destination); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationDeleter>;

// CUPS keeps only the latest error, so read it before making another request.
QString lastError() {
    return QString::fromUtf8(cups().cupsLastErrorString());
}

// CUPS answers "no default destination" alike whether the service is missing or has no
// default printer; a connection of our own tells the two apart.
bool serviceReachable() {
    // The server, port and encryption are the ones CUPS itself would use, so the test reaches for
    // the same service. The 1 asks for a blocking connection and 5000 is the limit in
    // milliseconds, so a dead server holds the caller for about five seconds at most.
    http_t* connection = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr,
                                             AF_UNSPEC, cups().cupsEncryption(), 1, 5000, nullptr);
    cups().httpClose(connection);
    return connection != nullptr;
}

// CUPS takes the default from LPDEST, then PRINTER (where "lp" means no choice), before its
// own; a queue the user chose there and that does not exist is named.
[[noreturn]] void throwNoDefault() {
    // The order is that of CUPS, so LPDEST is blamed first when both are set. With PRINTER=lp
    // alone the loop finds nothing and the general message follows; with LPDEST=lp the message
    // names "lp", since the exception is for PRINTER only.
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QString chosen = qEnvironmentVariable(variable);
        if (!chosen.isEmpty() && !(qstrcmp(variable, "PRINTER") == 0 && chosen == u"lp"))
            throw ReportError(QStringLiteral("The report cannot be printed: there is no printer "
                                             "\"%1\" (named by %2).")
                                  .arg(chosen, QLatin1String(variable)));
    }
    throw ReportError(
        QStringLiteral("The report cannot be printed: no default printer is set up."));
}

// The destination by name, or the default one for an empty name.
Destination destination(const QString& printer) {
    // Kept in a variable so that the bytes outlive the lookup that points into them.
    const QByteArray name = printer.toUtf8();
    Destination found(cups().cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, printer.isEmpty() ? nullptr : name.constData(), nullptr));
    if (found)
        return found;
    // A failed lookup looks the same whatever its cause, so the service is tested before the
    // printer is blamed; otherwise an unreachable service would be reported as a missing printer.
    if (!serviceReachable())
        throw ReportError(QStringLiteral("The report cannot be printed: the print service at %1 "
                                         "cannot be reached.")
                              .arg(QString::fromUtf8(cups().cupsServer())));
    // throwNoDefault does not return, so the last message is reached only with a printer name to
    // show.
    if (printer.isEmpty())
        throwNoDefault();
    throw ReportError(
        QStringLiteral("The report cannot be printed: there is no printer \"%1\".").arg(printer));
}

// CUPS answers null for an option the destination lacks, which becomes an empty string here. The
// checks below compare with exact values, so a missing option does not stop the printing.
QString option(const cups_dest_t& destination, const char* name) {
    return QString::fromUtf8(
        cups().cupsGetOption(name, destination.num_options, destination.options));
}

// Judges the options that came with the lookup and asks the service nothing new, so the answer is
// as old as the destination passed in.
void checkDestination(const cups_dest_t& destination) {
    const QString name = QString::fromUtf8(destination.name);
    // IPP printer-state 5 is "stopped".
    if (option(destination, "printer-state") == QLatin1String("5")) {
        const QString reason = option(destination, "printer-state-message");
        // With the reason "Out of paper" the text ends in "is stopped (Out of paper)."; without
        // one it ends in "is stopped.". Both arguments are filled in by one call, so a percent
        // sign and digit inside the printer's name is not taken for a placeholder.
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
    // Copies the name out before the destination is freed at the end of the function.
    return QString::fromUtf8(found->name);
}

void CupsPrintJob::checkReady(const QString& printer) {
    // The temporary destination lives until the end of the whole statement, so the reference is
    // valid throughout the check.
    checkDestination(*destination(printer));
}

// Does not look at the printer's state; that is the work of checkReady and defaultPrinter, which
// run before it.
int CupsPrintJob::submit(const QString& printer, const QString& pdfFile, const QString& title,
                         int copies) {
    // The list must start as null with a count of 0. Each cupsAddOption copies the strings, may
    // move the array through the pointer and returns the new count, which the next call, the print
    // and the freeing all need.
    cups_option_t* options = nullptr;
    int count = cups().cupsAddOption("copies", QByteArray::number(copies).constData(), 0, &options);
    count = cups().cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &options);
    const int job = cups().cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(),
                                          pdfFile.toUtf8().constData(), title.toUtf8().constData(),
                                          count, options);
    // Freed before the result is tested, so the throw below does not leak the options.
    cups().cupsFreeOptions(count, options);
    // CUPS numbers jobs from 1 and answers 0 when it created none.
    if (job <= 0)
        throw ReportError(QStringLiteral("The printer \"%1\" did not take the report: %2.")
                              .arg(printer, lastError()));
    return job;
}
