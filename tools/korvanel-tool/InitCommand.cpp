// SPDX-License-Identifier: GPL-3.0-or-later
#include "InitCommand.h"

#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "platform/system/FileNames.h"
#include "state/FolderRule.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Sets up a program folder from files built into the tool as Qt resources. The folder comes from
// the argument, else from --folder, else from FolderRule; it is made if needed, then receives the
// INI file, the report template and a catalogue created from the built-in schema. Each target that
// already exists is kept and reported as such, so a second run fills in what is absent. A failure
// raises ToolFailure and leaves the files made before it in place.
QByteArray delivered(const QString& name) {
    QFile file(QStringLiteral(":/delivered/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The delivered %1 is missing from korvanel-tool: %2.")
                              .arg(name, file.errorString()));
    return file.readAll();
}

} // namespace

void InitCommand::copyDelivered(const QString& name, const QString& target) {
    if (QFileInfo::exists(target)) {
        report(QStringLiteral("Kept: %1\n").arg(target));
        return;
    }
    QFile file(target);
    const QByteArray bytes = delivered(name);
    // NewOnly makes the open fail if the file has appeared since the check above, so it is not
    // overwritten. The flush brings out write errors still hidden by buffering, such as a full
    // disk, before the file is reported as made.
    if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 cannot be written: %2.").arg(target, file.errorString()));
    report(QStringLiteral("Made: %1\n").arg(target));
}

int InitCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments,
               QStringLiteral("[DIR] (default: --folder, else $XDG_DATA_HOME/korvanel)"), 0, 1,
               &status))
        return status;
    // Index 1 may be absent, as the argument is optional; value then gives an empty string where
    // at would assert.
    QString folder = parser.positionalArguments().value(1);
    if (folder.isEmpty())
        folder = parser.isSet(folderOption()) ? parser.value(folderOption().names().first())
                                              : FolderRule::userFolder();
    // Makes missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The program folder %1 cannot be made.").arg(folder));
    const ProgramFiles files(appDirFrom(QDir::cleanPath(folder)));
    copyDelivered(ProgramFiles::IniName, files.ini());
    copyDelivered(ProgramFiles::TemplateName, files.reportTemplate());
    if (QFileInfo::exists(files.catalogue())) {
        report(QStringLiteral("Kept: %1\n").arg(files.catalogue()));
    } else {
        Database::createCatalogue(files.catalogue(),
                                  QString::fromUtf8(delivered(QStringLiteral("schema.sql"))));
        report(QStringLiteral("Made: %1\n").arg(files.catalogue()));
    }
    return 0;
}
