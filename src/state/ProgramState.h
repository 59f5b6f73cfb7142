// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/ProgramFiles.h"

#include <QString>
#include <QStringList>
#include <array>

// The values shared by every window for the whole run. One instance is owned by main and
// handed to the windows that read or write it, so a test can start from a fresh state.
struct ProgramState {
    // The program's directory, ending in exactly one path separator.
    QString AppDir;
    // The program's files in AppDir.
    ProgramFiles files() const { return ProgramFiles(AppDir); }
    // Category names 0 to 8 from the INI file and "Other" as 9, all without ampersands.
    std::array<QString, 10> CategoryNames;

    // Which criterion the criteria dialog asks for (state/CriteriaMode.h).
    QString CriteriaMode;
    // Selection criteria; an empty text means no such criterion.
    QString ArtistCriteria;
    QString CategoryCriteria;
    // What CategoryCriteria holds; a long single name must not be taken for the list.
    enum class CategoryKind { SingleName, ExclusionList };
    CategoryKind CategoryCriteriaKind = CategoryKind::SingleName;
    QString MediaCriteria;
    QString MediaFormula;
    // The Yes/No fields MediaCriteria tests, from which the selection is built.
    QStringList MediaCriteriaFields;
    QString RecordSourceSql;

    // The Artist box's text after its latest change.
    QString CurrentArtist;

    void clearCategoryCriteria() {
        CategoryCriteria.clear();
        CategoryCriteriaKind = CategoryKind::SingleName;
    }
    // The media condition and its report formula always go together.
    void clearMediaCriteria() {
        MediaCriteria.clear();
        MediaFormula.clear();
        MediaCriteriaFields.clear();
    }
    // Every criterion; CriteriaMode keeps its value.
    void clearAllCriteria() {
        ArtistCriteria.clear();
        clearCategoryCriteria();
        clearMediaCriteria();
    }
};
