// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportTemplate.h"

#include "platform/system/FileNames.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportTemplateReader.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <optional>

namespace {

// The template last read, with what it was read from: a report run again from the print dialog
// usually finds its file unchanged, and the file is cheap to read but not to parse.
struct ParsedTemplate {
    QString text;
    QString table;
    QList<FormulaField> fields;
    ReportTemplate layout;
};

ReportTemplate parsedOnce(const QString& text, const QString& fileName, const QString& table,
                          const QList<FormulaField>& fields) {
    static std::mutex mutex;
    static std::optional<ParsedTemplate> last;
    {
        const std::lock_guard lock(mutex);
        if (last && last->text == text && last->table == table && last->fields == fields)
            return last->layout;
    }
    ReportTemplate layout = ReportTemplate::parse(text, fileName, table, fields);
    const std::lock_guard lock(mutex);
    last = ParsedTemplate{text, table, fields, layout};
    return layout;
}

} // namespace

double ReportTemplate::height(Band band) const {
    double total = 0;
    for (const Row& row : rows(band))
        total += row.height;
    return total;
}

ReportTemplate ReportTemplate::load(const QString& path, const QString& table,
                                    const QList<FormulaField>& fields) {
    const QString resolved = resolveFileName(path);
    QFile file(resolved);
    if (QFileInfo(resolved).isDir())
        throw ReportError(
            QStringLiteral("The report template %1 is a folder, not a file.").arg(path));
    // A FIFO would keep the program waiting for a writer, a device could give bytes for ever.
    if (QFileInfo(resolved).exists() && !QFileInfo(resolved).isFile())
        throw ReportError(QStringLiteral("The report template %1 is a named pipe, a device or a "
                                         "socket, not a file.")
                              .arg(path));
    if (!QFileInfo(resolved).isFile())
        throw ReportError(QStringLiteral("The report template %1 does not exist.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 cannot be read: %2.")
                              .arg(path, file.errorString()));
    return parsedOnce(QString::fromUtf8(file.readAll()), path, table, fields);
}

ReportTemplate ReportTemplate::parse(const QString& text, const QString& fileName,
                                     const QString& table, const QList<FormulaField>& fields) {
    return ReportTemplateReader(fileName, table, fields).read(text);
}
