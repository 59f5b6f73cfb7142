// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's files in its folder. Each is found whatever the letter case of its name on
// disk ("KORVANEL.MDB" and "korvanel.mdb" are one file); a file that is not there is named as
// written here.
class ProgramFiles {
public:
    static inline const QString CatalogueName = QStringLiteral("korvanel.mdb");
    static inline const QString IniName = QStringLiteral("KORVANEL.INI");
    static inline const QString TemplateName = QStringLiteral("korvanel.rpt");
    // The compacted copy while it is written, and the catalogue kept from before a compaction.
    static inline const QString CopyName = QStringLiteral("mdbcmpct.mdb");
    static inline const QString BackupName = QStringLiteral("korvanel.bak");

    // The folder ends in one path separator, as AppDir does.
    explicit ProgramFiles(const QString& appDir);

    QString folder() const { return m_appDir; }
    QString catalogue() const { return inFolder(CatalogueName); }
    QString ini() const { return inFolder(IniName); }
    QString reportTemplate() const { return inFolder(TemplateName); }
    QString compactionCopy() const { return inFolder(CopyName); }
    QString backup() const { return inFolder(BackupName); }

private:
    QString inFolder(const QString& name) const;

    QString m_appDir;
};
