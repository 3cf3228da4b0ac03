/*
 * Fills one process-wide settings record from an installation file and then, if it fits, from a
 * per-user file. CurrentLanguage and CommonSettings trigger the load on first use, and later calls
 * reuse the record. FindInstallationFile has to run before ApplyUserFile, because the per-user
 * file is accepted by comparing its language with the one just loaded. Both files go through
 * ReadSettingsFile for their lines and ApplySettingsLines for their values.
 */
#include "CommonSettings.h"

#include "LogCategories.h"
#include "NumberText.h"
#include "PathHelpers.h"
#include "TextHelpers.h"

#include <algorithm>

namespace kavro {

namespace {

const QString kSettingsFileName = QStringLiteral("Kavro2.ini");
const QString kUserSettingsFile = QStringLiteral("Kavro2/Kavro2.ini");
// The installed layout: the programs in <prefix>/bin, their files in
// <prefix>/share/kavro2.
const QString kInstalledDataFolder = QStringLiteral("../share/kavro2/");

CommonSettingsRecord& Record() {
    // Being local to the function, the record is built on first use, so it exists even when
    // another file's static initialiser asks for it.
    static CommonSettingsRecord record;
    return record;
}

// Key (ASCII upper case) and value of a settings line; false for a line
// without "=".
bool ParseLine(const QString& rawLine, QString& key, QString& value) {
    const QString line = TrimSpaces(rawLine);
    if (!line.contains(u'='))
        return false;
    SplitPair(line, QStringLiteral("="), key, value);
    key = AsciiUpper(key);
    return true;
}

void ApplyFontSizes(CommonSettingsRecord& record, const QString& value) {
    // Parts beyond the fifth are dropped. With "10,14" the first two sizes become 10 and 14 and
    // the other three stay as they were.
    const QStringList parts = value.split(u',');
    const qsizetype count = std::min<qsizetype>(parts.size(), record.fontSizes.size());
    for (qsizetype i = 0; i < count; ++i)
        record.fontSizes[static_cast<std::size_t>(i)] = ReadInt32(parts[i]);
}

// Value of the last LANGUAGE line, "" when there is none.
QString LastLanguage(const QStringList& lines) {
    QString language;
    QString key;
    QString value;
    for (const QString& line : lines)
        if (ParseLine(line, key, value) && key == QStringLiteral("LANGUAGE"))
            language = value;
    return language;
}

// Keeps baseFolder and loaded: the base folder comes from the installation search and a per-user
// file cannot move it.
void ResetForUserFile(CommonSettingsRecord& record) {
    record.language.clear();
    record.charset = 0;
    record.fontName.clear();
    record.fontSizes = {9, 12, 15, 18, 36};
}

// The lines of a settings file; a file that is read as one line because its
// lines end in LF only is reported on standard error.
std::optional<QStringList> ReadSettingsFile(const QString& path) {
    std::optional<QStringList> lines = ReadTextLines(path, false, kSettingsFile);
    if (lines && HasBareLineFeeds(*lines))
        qCWarning(lcKavroSettings).noquote()
            << QStringLiteral("%1 has lines that end in LF only; it is read as one line, so "
                              "its settings are not applied. Save it with CR LF line ends.")
                   .arg(path);
    return lines;
}

void ApplyInstallationFile(CommonSettingsRecord& record, const QString& folder) {
    record.baseFolder = folder;
    // A file that cannot be read counts as having no lines, so the folder is still recorded and
    // the settings keep their previous values.
    ApplySettingsLines(record,
                       ReadSettingsFile(folder + kSettingsFileName).value_or(QStringList()));
}

// The executable's folder, its parent and its grandparent, in this order;
// the base folder stays the grandparent when none holds the file. After
// them, <prefix>/share/kavro2 of an installed program.
void FindInstallationFile(CommonSettingsRecord& record) {
    const QString exeFolder = AddPathSeparator(ExecutableFolder());
    const QStringList candidates = {
        exeFolder, AddPathSeparator(ResolvePath(QStringLiteral("../"), exeFolder)),
        AddPathSeparator(ResolvePath(QStringLiteral("../../"), exeFolder))};
    for (const QString& folder : candidates) {
        // Set before the test, so that the last candidate remains when no folder holds the file.
        // For a program in /opt/k/bin/ the order is /opt/k/bin/, /opt/k/, /opt/, and then
        // /opt/k/share/kavro2/.
        record.baseFolder = folder;
        if (FileExists(folder + kSettingsFileName))
            return ApplyInstallationFile(record, folder);
    }
    const QString installed = AddPathSeparator(ResolvePath(kInstalledDataFolder, exeFolder));
    if (installed != QStringLiteral("/") && FileExists(installed + kSettingsFileName))
        ApplyInstallationFile(record, installed);
}

void ApplyUserFile(CommonSettingsRecord& record) {
    const QString path =
        AddPathSeparator(SpecialFolderPath(nullptr, kAppDataFolderId)) + kUserSettingsFile;
    const std::optional<QStringList> lines = ReadSettingsFile(path);
    if (!lines)
        return;
    // The comparison is exact, including letter case. A per-user file without a LANGUAGE line
    // gives "" and so matches only an installation that has no language either.
    if (LastLanguage(*lines) != record.language)
        return;
    // Has to come before the lines are applied, so that no installation value shows through: a
    // per-user file without FONT_NAME ends with an empty name, not the installation's.
    ResetForUserFile(record);
    ApplySettingsLines(record, *lines);
}

} // namespace

bool HasBareLineFeeds(const QStringList& lines) {
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString& line) { return line.contains(u'\n'); });
}

void ApplySettingsLines(CommonSettingsRecord& record, const QStringList& lines) {
    QString key;
    QString value;
    for (const QString& line : lines) {
        if (!ParseLine(line, key, value))
            continue;
        if (key == QStringLiteral("LANGUAGE"))
            record.language = value;
        else if (key == QStringLiteral("LOCAL_CHARSET"))
            record.charset = ReadInt32(value);
        else if (key == QStringLiteral("FONT_NAME"))
            record.fontName = value;
        else if (key == QStringLiteral("FONT_SIZE"))
            ApplyFontSizes(record, value);
    }
}

void LoadCommonSettings() {
    CommonSettingsRecord& record = Record();
    if (record.loaded)
        return;
    // Set before any file is read, so a call made during loading returns at once. Absent files
    // also count as loaded and are not looked for again.
    record.loaded = true;
    FindInstallationFile(record);
    ApplyUserFile(record);
}

QString CurrentLanguage() {
    LoadCommonSettings();
    return Record().language;
}

QString AppBaseFolder() {
    return Record().baseFolder;
}

const CommonSettingsRecord& CommonSettings() {
    LoadCommonSettings();
    return Record();
}

void ResetCommonSettingsForTest() {
    // Overwrites the record in place: references handed out by CommonSettings stay valid but now
    // show the default values.
    Record() = CommonSettingsRecord();
}

} // namespace kavro
