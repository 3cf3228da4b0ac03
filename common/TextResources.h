#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro {

// Process-wide text table: every caption and message is looked up by its
// RES_ key (letter case ignored) with ResourceText.
//
// Sources, weakest first:
// 1. the language text file <base folder>/resource-<language>.txt, one
//    "KEY<TAB>text" per line (ReadTextLines encodings; the first line of a
//    key wins). Without this file no table is made and every text is "".
// 2. English blocks of the XML files in <base folder>/Resource,
// 3. blocks of the current language in <base folder>/Resource,
// 4. blocks of the current language in <application-data folder>/Kavro2/Resource.
//    XML files are read in ascending order of their full paths, later files
//    winning; a file is used when its root is <kavro version="..."> with a
//    version of at most 2.29 and holds <resource languageCode="..."> blocks of
//    <string key="..." value="..."/> elements (local names; prefixes ignored).
// When the program's arguments are exactly "/d", the table is replaced by
// <application-data folder>/resource-<language>.txt if that file exists.
void LoadTextResources();

// The text of the key, "" when missing. With expandLineBreaks every "\n"
// (backslash, n) becomes CR LF.
QString ResourceText(const QString& key, bool expandLineBreaks = false);

void LoadXmlTextResources();
void ReadXmlTextResourceFile(const QString& path, bool englishPass);
void LoadUserTextResources();

// The two file parsers, on content already read. LoadTextResourceLines
// makes a new table of the lines of a language text file (what the loaders
// do with a file's ReadTextLines); ApplyXmlTextResources applies the content
// of an XML resource file to the table as ReadXmlTextResourceFile does
// (nothing when there is no table).
void LoadTextResourceLines(const QStringList& lines);
void ApplyXmlTextResources(const QByteArray& content, bool englishPass);

// The strings in ascending order of UTF-16 code units. Equal strings throw
// std::invalid_argument.
QStringList SortedFileList(const QStringList& paths);

// True once a text table exists.
bool TextTableExists();

// The program's arguments after the program name as the user gave them, as
// one command line (JoinCommandLine: an argument with blanks is quoted), or
// the text set by SetProgramArgumentsOverride.
QString ProgramArguments();

// Test hooks: replace the program's arguments (nothing restores the real
// ones) and forget the text table.
void SetProgramArgumentsOverride(std::optional<QString> arguments);
void ResetTextResourcesForTest();

} // namespace kavro
