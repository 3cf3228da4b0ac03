#include "TextResources.h"

#include "CclsSort.h"
#include "CommonSettings.h"
#include "InputFile.h"
#include "KeyedList.h"
#include "PathHelpers.h"
#include "ProgramCommandLine.h"
#include "TextHelpers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QSet>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace kavro {

namespace {

using TextTable = KeyedList<QString>;

constexpr double kMaxXmlVersion = 2.29;

// Null means that nothing has been loaded yet or that the load found no language file, so callers
// test it before use.
std::unique_ptr<TextTable>& Table() {
    static std::unique_ptr<TextTable> table;
    return table;
}

// The client library's threads look texts up too (its messages), and the
// first lookup loads the table: every use of the table holds this lock, so
// that a table being loaded or replaced is never read half made. Recursive,
// as loading the table goes through the functions that add to it.
std::recursive_mutex& TableMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// An override of "" counts as set and hides the real arguments; only nullopt lets them through.
std::optional<QString>& ArgumentsOverride() {
    static std::optional<QString> arguments;
    return arguments;
}

QString LanguageFileName() {
    return QStringLiteral("resource-") + CurrentLanguage() + QStringLiteral(".txt");
}

// Fills a table from the lines of a language text file; the first line of a
// key wins.
void FillTable(const QStringList& lines, TextTable& table) {
    QString key;
    QString text;
    for (const QString& line : lines) {
        // Only the first TAB splits, so "K<TAB>a<TAB>b" gives key "K" and text "a<TAB>b". A line
        // without a TAB becomes a key with an empty text.
        SplitPair(line, QStringLiteral("\t"), key, text);
        if (!key.isEmpty())
            table.Add(text, key);
    }
}

QStringList LanguageFileLines(const QString& path) {
    // When nothing could be read, the empty list still leads to a table, but one without entries.
    return ReadTextLines(path, false, kLanguageFile).value_or(QStringList());
}

// Attribute by local name; nothing when the element does not carry it.
std::optional<QString> Attribute(const QDomElement& element, const QString& localName) {
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attr = attributes.item(i).toAttr();
        const QString name = attr.localName().isEmpty() ? attr.name() : attr.localName();
        if (name == localName)
            return attr.value();
    }
    return std::nullopt;
}

QString LocalName(const QDomElement& element) {
    return element.localName().isEmpty() ? element.tagName() : element.localName();
}

// Reads one "resource" block into the table; false when the block is broken
// (a "string" element without key or value), which ends the file.
bool ReadResourceBlock(const QDomElement& block, TextTable& table) {
    for (QDomElement e = block.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (LocalName(e) != QStringLiteral("string"))
            continue;
        const std::optional<QString> key = Attribute(e, QStringLiteral("key"));
        const std::optional<QString> value = Attribute(e, QStringLiteral("value"));
        // Entries added before the broken element stay in the table. An empty key is milder: it
        // skips just its own element.
        if (!key || !value)
            return false;
        if (key->isEmpty())
            continue;
        // Add keeps the first text of a key, so the old entry must go before a later file can win.
        table.Remove(*key);
        table.Add(*value, *key);
    }
    return true;
}

void ReadXmlFolder(const QString& folder, bool withEnglishPass) {
    if (!PathExists(folder))
        return;
    QStringList xmlFiles;
    for (const QString& path : SortedFileList(ListFolderFiles(folder, false, true)))
        if (FileExtension(path) == QStringLiteral("xml"))
            xmlFiles.append(path);
    // English goes through all files before the current language starts. In a single pass, an
    // English text in b.xml would overwrite the Japanese text of the same key from a.xml.
    if (withEnglishPass)
        for (const QString& path : xmlFiles)
            ReadXmlTextResourceFile(path, true);
    for (const QString& path : xmlFiles)
        ReadXmlTextResourceFile(path, false);
}

} // namespace

void LoadTextResources() {
    const std::lock_guard lock(TableMutex());
    if (Table())
        return;
    LoadCommonSettings();
    const QString path = AppBaseFolder() + LanguageFileName();
    if (!FileExists(path))
        return;
    LoadTextResourceLines(LanguageFileLines(path));
    LoadXmlTextResources();
    if (ProgramArguments() == QStringLiteral("/d"))
        LoadUserTextResources();
}

QString ResourceText(const QString& key, bool expandLineBreaks) {
    const std::lock_guard lock(TableMutex());
    if (!Table())
        LoadTextResources();
    if (!Table())
        return QString();
    QString text = Table()->ValueOr(key, QString());
    if (expandLineBreaks)
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return text;
}

void LoadXmlTextResources() {
    const std::lock_guard lock(TableMutex());
    if (!Table())
        return;
    ReadXmlFolder(AppBaseFolder() + QStringLiteral("Resource"), true);
    ReadXmlFolder(AddPathSeparator(SpecialFolderPath(nullptr, kAppDataFolderId)) +
                      QStringLiteral("Kavro2/Resource"),
                  false);
}

void ReadXmlTextResourceFile(const QString& path, bool englishPass) {
    const std::lock_guard lock(TableMutex());
    if (!Table())
        return;
    QByteArray content;
    QString error;
    if (ReadInputFile(path, kXmlResourceFile, &content, &error))
        ApplyXmlTextResources(content, englishPass);
}

void ApplyXmlTextResources(const QByteArray& content, bool englishPass) {
    const std::lock_guard lock(TableMutex());
    if (!Table())
        return;
    QDomDocument document;
    if (!document.setContent(content, true))
        return;
    const QDomElement root = document.documentElement();
    if (root.isNull() || LocalName(root) != QStringLiteral("kavro"))
        return;
    const std::optional<QString> version = Attribute(root, QStringLiteral("version"));
    const double versionValue = version ? VersionValue(*version) : 0.0;
    if (static_cast<float>(versionValue) > kMaxXmlVersion)
        return;
    const QString language = CurrentLanguage();
    for (QDomElement block = root.firstChildElement(); !block.isNull();
         block = block.nextSiblingElement()) {
        if (LocalName(block) != QStringLiteral("resource"))
            continue;
        const std::optional<QString> code = Attribute(block, QStringLiteral("languageCode"));
        if (!code)
            return;
        const bool used = englishPass ? *code == QStringLiteral("en") : *code == language;
        if (used && !ReadResourceBlock(block, *Table()))
            return;
    }
}

void LoadUserTextResources() {
    const std::lock_guard lock(TableMutex());
    LoadCommonSettings();
    const QString path =
        AddPathSeparator(SpecialFolderPath(nullptr, kAppDataFolderId)) + LanguageFileName();
    if (!FileExists(path))
        return;
    LoadTextResourceLines(LanguageFileLines(path));
}

void LoadTextResourceLines(const QStringList& lines) {
    const std::lock_guard lock(TableMutex());
    auto table = std::make_unique<TextTable>();
    FillTable(lines, *table);
    Table() = std::move(table);
}

QStringList SortedFileList(const QStringList& paths) {
    // The sort list's string keys ignore letter case, while file names on
    // this platform do not: "A.xml" and "a.xml" are two files. Only exactly
    // equal strings are refused, and the paths are added as number-less lines.
    QSet<QString> seen;
    CclsSort sorted;
    for (const QString& path : paths) {
        if (seen.contains(path))
            throw std::invalid_argument("SortedFileList: string given twice: " +
                                        path.toStdString());
        seen.insert(path);
        sorted.AddObject(path, path);
    }
    QStringList result;
    result.reserve(sorted.Count());
    // The sort list counts its items from 1, so the last index is Count() itself.
    for (int i = 1; i <= sorted.Count(); ++i)
        result.append(sorted.StringItem(i));
    return result;
}

bool TextTableExists() {
    const std::lock_guard lock(TableMutex());
    return Table() != nullptr;
}

QString ProgramArguments() {
    if (ArgumentsOverride())
        return *ArgumentsOverride();
    return JoinCommandLine(GivenProgramArguments());
}

void SetProgramArgumentsOverride(std::optional<QString> arguments) {
    ArgumentsOverride() = std::move(arguments);
}

void ResetTextResourcesForTest() {
    const std::lock_guard lock(TableMutex());
    Table().reset();
}

} // namespace kavro
