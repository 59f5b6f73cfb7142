// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPrinter.h"

#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/preview/CupsPrintJob.h"
#include "reporting/preview/ReportPainter.h"
#include "state/ProgramName.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

// Renders a report into a PDF file, kept as it is or queued on a CUPS printer. Printing runs
// writePdf on a temporary file and submits the result, so both routes draw the same pages. The
// failures found here raise ReportError.
int ReportPrinter::writePdf(const ReportEngine& report, const QString& path) {
    int pages = 0;
    {
        QPdfWriter writer(path);
        writer.setTitle(report.layout().title());
        writer.setCreator(ProgramName);
        // Set before the painter begins: ReportPainter takes its scale from the device once, here
        // 1200 / 25.4, about 47.2 dots per millimetre.
        writer.setResolution(1200);
        ReportPainter::setUpDevice(writer, report.layout());
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The report cannot be written to %1.").arg(path));
        pages = ReportPainter::render(report, writer, painter);
        if (!painter.end())
            throw ReportError(QStringLiteral("The report could not be finished in %1.").arg(path));
    }
    // Checked after the block has destroyed the writer and so closed the file; a missing file has
    // size 0 too.
    if (QFileInfo(path).size() == 0)
        throw ReportError(QStringLiteral("The report could not be written to %1.").arg(path));
    return pages;
}

int ReportPrinter::print(const ReportEngine& report, const QString& printer, int copies) {
    const QString target = printer.isEmpty() ? CupsPrintJob::defaultPrinter() : printer;
    if (!printer.isEmpty())
        CupsPrintJob::checkReady(target);
    // Removed with the PDF when this function returns, so submit must have finished with the file
    // by then.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ReportError(
            QStringLiteral("The report cannot be printed: no temporary folder for it (%1).")
                .arg(folder.errorString()));
    const QString file = folder.filePath(QStringLiteral("report.pdf"));
    writePdf(report, file);
    return CupsPrintJob::submit(target, file, report.layout().title(), copies);
}
