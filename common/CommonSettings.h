#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kavro {

// Process-wide start-up settings, read once from "Kavro2.ini".
//
// The installation file lies beside the executable or one or two folder
// levels above it (the first of the three folders that holds it is the base
// folder; the grandparent when none does). An installed program (cmake
// --install) finds it in <prefix>/share/kavro2, beside <prefix>/bin, when
// none of the three holds it. The per-user file is
// <application-data folder>/Kavro2/Kavro2.ini, where the application-data
// folder is SpecialFolderPath(nullptr, kAppDataFolderId), i.e.
// $XDG_CONFIG_HOME or ~/.config. It replaces the installation settings only
// when its last LANGUAGE line names the installation's language; it then
// starts from the reset values (sizes 9, 12, 15, 18, 36, everything else
// empty or 0). Nothing writes either file.
//
// File format: lines split at CR LF (see ReadTextLines), KEY=value, keys
// compared with ASCII letters in upper case, later lines win. Keys:
// LANGUAGE, LOCAL_CHARSET (leading number, rounded half to even),
// FONT_NAME, FONT_SIZE (up to five comma-separated numbers for sizes 1 to 5;
// a size whose part is missing keeps its previous value). SPECIFIED_LCID, RTL,
// PRINT_FONT_NAME_SANS_SERIF and PRINT_FONT_NAME_SERIF are accepted and have
// no effect; other keys are ignored.
struct CommonSettingsRecord {
    bool loaded = false;
    QString baseFolder; // ends with "/" once the search has run
    QString language;
    qint32 charset = 0; // applied to fonts when 0 or more
    QString fontName;
    std::array<qint32, 5> fontSizes{0, 0, 0, 0, 0}; // points, size indexes 1 to 5
};

// Loads the settings unless they are loaded already.
void LoadCommonSettings();

// The language code; loads the settings first when needed.
QString CurrentLanguage();

// The base folder, without loading ("" before LoadCommonSettings ran).
QString AppBaseFolder();

// The record after LoadCommonSettings.
const CommonSettingsRecord& CommonSettings();

// True when lines read by ReadTextLines still hold a line feed: the file's
// lines end in LF only, and it was read as one line.
bool HasBareLineFeeds(const QStringList& lines);

// Applies settings lines to a record (the file rules above).
void ApplySettingsLines(CommonSettingsRecord& record, const QStringList& lines);

// Test hook: forgets the loaded settings, so the next reader loads again.
void ResetCommonSettingsForTest();

} // namespace kavro
