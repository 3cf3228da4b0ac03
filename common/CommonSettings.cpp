#include "CommonSettings.h"

#include "NumberText.h"
#include "PathHelpers.h"
#include "TextHelpers.h"

namespace kavro {

namespace {

const QString kSettingsFileName = QStringLiteral("Kavro2.ini");
const QString kUserSettingsFile = QStringLiteral("Kavro2/Kavro2.ini");

CommonSettingsRecord& Record() {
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

void ResetForUserFile(CommonSettingsRecord& record) {
    record.language.clear();
    record.charset = 0;
    record.fontName.clear();
    record.fontSizes = {9, 12, 15, 18, 36};
}

void FindInstallationFile(CommonSettingsRecord& record) {
    const QString exeFolder = AddPathSeparator(ExecutableFolder());
    const QStringList candidates = {
        exeFolder, AddPathSeparator(ResolvePath(QStringLiteral("../"), exeFolder)),
        AddPathSeparator(ResolvePath(QStringLiteral("../../"), exeFolder))};
    for (const QString& folder : candidates) {
        record.baseFolder = folder;
        if (FileExists(folder + kSettingsFileName)) {
            ApplySettingsLines(record,
                               ReadTextLines(folder + kSettingsFileName, false, kSettingsFile)
                                   .value_or(QStringList()));
            return;
        }
    }
}

void ApplyUserFile(CommonSettingsRecord& record) {
    const QString path =
        AddPathSeparator(SpecialFolderPath(nullptr, kAppDataFolderId)) + kUserSettingsFile;
    const std::optional<QStringList> lines = ReadTextLines(path, false, kSettingsFile);
    if (!lines)
        return;
    if (LastLanguage(*lines) != record.language)
        return;
    ResetForUserFile(record);
    ApplySettingsLines(record, *lines);
}

} // namespace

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
    Record() = CommonSettingsRecord();
}

} // namespace kavro
