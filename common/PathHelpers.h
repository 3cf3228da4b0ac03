#pragma once

#include "InputFile.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kavro {

// File, folder and path routines. Paths use "/" as separator; "/" and "\" are
// both accepted as a trailing separator. None of them throws or reports:
// failures answer false, "" or nothing.

// Shell folder id of the user's roaming application-data folder.
constexpr int kAppDataFolderId = 26;

// True when the file can be opened for reading, and also when it exists but
// opening is refused for lack of permission. False for folders, missing
// files and the empty path.
bool FileExists(const QString& path);

// True for an existing file or folder (a trailing separator is ignored);
// false for the empty path.
bool PathExists(const QString& path);

// The special folder with the given id, without trailing separator, or ""
// when there is none. Only kAppDataFolderId is known: it is
// $XDG_CONFIG_HOME, or ~/.config when that variable is unset or not an
// absolute path. The owner is accepted for symmetry and not used.
QString SpecialFolderPath(QWidget* owner, int folderId);

// Plain files of a folder (hidden entries left out), in name order, as bare
// names or as folder + "/" + name. With recurse, the files of every
// sub-folder follow, bare names prefixed with the sub-folder's relative path.
// An unreadable or missing folder gives an empty list.
QStringList ListFolderFiles(const QString& folder, bool recurse, bool fullPaths);

// Reads a whole text file into lines. UTF-16LE after a FF FE byte-order
// mark, UTF-8 after an EF BB BF mark, otherwise DecodeAnsi (AnsiCodePage.h).
// CR CR LF counts as CR LF; lines are split at CR LF only (a bare CR or LF
// stays inside its line). An empty file gives an empty list. Nothing when
// FileExists says no, the file cannot be read, is not a regular file (a
// named pipe is never waited for) or is larger than the limit of its kind
// (InputFile.h; kTextFile unless the caller names the kind).
constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;
inline constexpr InputFileKind kTextFile{"a text file", kMaxTextFileBytes};
std::optional<QStringList> ReadTextLines(const QString& path, bool removeQuotes = false,
                                         const InputFileKind& kind = kTextFile);
// The decoding and line splitting of ReadTextLines, on bytes already read.
QStringList TextFileLines(const QByteArray& bytes, bool removeQuotes = false);

// The text unchanged when it ends in "/" or "\", otherwise the text + "/".
QString AddPathSeparator(const QString& text);
// The text without a trailing "/" or "\".
QString RemovePathSeparator(const QString& text);
// The text between a leading and a trailing double quote; otherwise the text.
// A lone double quote stays as it is.
QString Unquote(const QString& text);

// Extension of the path's last component in lower case, without the dot.
// "" for an existing folder and for a last component without a dot; a bare
// name without separators and dots is its own extension.
QString FileExtension(const QString& path);

// With a suffix: the text without its last `count` characters when these
// equal the suffix, otherwise unchanged. Without a suffix: the text without
// its last `count` characters ("" when it is shorter).
QString TrimSuffix(const QString& text, int count, const QString& suffix = QString());

// Resolves a relative folder path against a base folder. Both are given a
// trailing separator; "\" counts as a separator like "/". A relative path
// that starts with "/" is absolute and returned as it stands. Otherwise "."
// goes back to the base folder, ".." leaves the collected path or climbs
// above the base, any other component is appended. The result ends in "/";
// climbing above the root gives "". "../" against "/opt/tools/bin" gives
// "/opt/tools/", "../../../../" gives "".
QString ResolvePath(const QString& relative, const QString& base);

// Folder that holds the running executable, or the folder set by
// SetExecutableFolderOverride.
QString ExecutableFolder();

// Test hooks: replace the executable folder (an empty text restores the real
// one) and the application-data folder (nothing restores the real one; ""
// means "no such folder").
void SetExecutableFolderOverride(const QString& folder);
void SetAppDataFolderOverride(std::optional<QString> folder);

} // namespace kavro
