/*
 * Works on POSIX files and on path text: tests what exists, lists folders, reads text files into
 * lines, and cuts or joins paths. Reading runs in steps: ReadTextLines asks FileExists, loads the
 * bytes through ReadInputFile and hands them to TextFileLines, which decodes and splits. The path
 * routines work on text alone, except FileExtension, which also asks the disk whether the path is
 * a folder. Two function-local statics hold folder overrides, which ExecutableFolder and
 * SpecialFolderPath consult before the real folders.
 */
#include "PathHelpers.h"

#include "AnsiCodePage.h"
#include "InputFile.h"
#include "TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {

namespace {

QString& ExecutableFolderOverride() {
    static QString folder;
    return folder;
}

// Optional, unlike the executable folder, because an empty text is a valid override here: it means
// there is no such folder.
std::optional<QString>& AppDataFolderOverride() {
    static std::optional<QString> folder;
    return folder;
}

bool IsSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// The mark's own bytes are skipped before decoding, or they would show up as a character at the
// start of the first line: FF FE 41 00 becomes "A". Bytes without a mark go to the ANSI decoder.
QString DecodeTextFile(const QByteArray& bytes) {
    if (const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes)) {
        QStringDecoder decoder(mark->encoding, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(mark->length));
    }
    return DecodeAnsi(bytes);
}

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK lets the open of a named pipe return at once instead of waiting for a writer, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A refused open does not mean a missing file. stat needs no read permission on the file
        // itself, so it can still tell a file from a folder.
        if (errno != EACCES && errno != EPERM)
            return false;
        struct stat st {};
        return ::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    struct stat st {};
    // A folder can be opened read-only too, so a successful open proves nothing yet; the type is
    // asked of the open descriptor.
    const bool isFolder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return !isFolder;
}

bool PathExists(const QString& path) {
    if (path.isEmpty())
        return false;
    // "notes.txt/" is looked up as "notes.txt". For "/" nothing is left after the cut, so the full
    // path is put back.
    QString trimmed = RemovePathSeparator(path);
    if (trimmed.isEmpty())
        trimmed = path; // the root folder itself
    return QFileInfo::exists(trimmed);
}

QString SpecialFolderPath(QWidget* owner, int folderId) {
    Q_UNUSED(owner);
    if (folderId != kAppDataFolderId)
        return QString();
    if (AppDataFolderOverride())
        return *AppDataFolderOverride();
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is passed over in favour of ~/.config, since it would change its meaning
    // with the current folder. cleanPath drops a trailing separator: "/data/cfg/" gives
    // "/data/cfg".
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QStringLiteral("/.config"));
}

QStringList ListFolderFiles(const QString& folder, bool recurse, bool fullPaths) {
    QStringList files;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return files;
    const QString prefix = AddPathSeparator(folder);
    // Sub-folders are set aside so that the files of this level come first: with "b.txt" and
    // "a/c.txt" the list is "b.txt", "a/c.txt".
    QStringList subFolders;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir())
            subFolders.append(name);
        else
            files.append(fullPaths ? prefix + name : name);
    }
    if (!recurse)
        return files;
    for (const QString& sub : subFolders) {
        const QStringList nested = ListFolderFiles(prefix + sub, true, fullPaths);
        // Bare names come back relative to the sub-folder, so each level puts its own name in
        // front: "x" becomes "b/x", then "a/b/x". Full paths already carry their prefix.
        for (const QString& file : nested)
            files.append(fullPaths ? file : sub + u'/' + file);
    }
    return files;
}

std::optional<QStringList> ReadTextLines(const QString& path, bool removeQuotes,
                                         const InputFileKind& kind) {
    if (!FileExists(path))
        return std::nullopt;
    QByteArray bytes;
    QString error;
    if (!ReadInputFile(path, kind, &bytes, &error))
        return std::nullopt;
    return TextFileLines(bytes, removeQuotes);
}

QStringList TextFileLines(const QByteArray& bytes, bool removeQuotes) {
    QString text = DecodeTextFile(bytes);
    // Must run before the split, or "a", CR, CR, LF, "b" would give a first line with a stray CR
    // at its end.
    text.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    if (removeQuotes)
        text.remove(u'"');
    // Splitting an empty text would give one empty line, not an empty list. A text of nothing but
    // quotes ends here too when quotes are removed. A closing CR LF, by contrast, does leave an
    // empty last line.
    if (text.isEmpty())
        return QStringList();
    return text.split(QStringLiteral("\r\n"));
}

QString AddPathSeparator(const QString& text) {
    if (!text.isEmpty() && IsSeparator(text.back()))
        return text;
    return text + u'/';
}

QString RemovePathSeparator(const QString& text) {
    if (!text.isEmpty() && IsSeparator(text.back()))
        return text.left(text.size() - 1);
    return text;
}

QString Unquote(const QString& text) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

QString FileExtension(const QString& path) {
    const QString p = Unquote(path);
    // An existing folder has no extension even with a dot in its name, such as "photos.old". A
    // text with "?" or "*" is taken as a pattern and not looked up.
    if (!p.isEmpty() && !p.contains(u'?') && !p.contains(u'*') && PathExists(p) &&
        QFileInfo(p).isDir())
        return QString();
    QString collected;
    // Walks back from the end to the first dot: "a/b.tar.GZ" gives "gz". A separator or colon met
    // before a dot means no extension; reaching the start leaves the whole name.
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        const QChar c = p[i];
        if (c == u'.')
            break;
        if (c == u'\\' || c == u'/' || c == u':')
            return QString();
        collected.prepend(c);
    }
    return AsciiLower(collected);
}

QString TrimSuffix(const QString& text, int count, const QString& suffix) {
    if (count < 0)
        return text;
    if (suffix.isEmpty())
        return count >= text.size() ? QString() : text.left(text.size() - count);
    // The count must fit the suffix: "report.txt" with 4 and ".txt" gives "report", while with 3
    // the compared end is "txt" and the text stays whole.
    if (text.right(count) != suffix)
        return text;
    return count >= text.size() ? QString() : text.left(text.size() - count);
}

QString ResolvePath(const QString& relative, const QString& base) {
    QString rel = relative;
    QString from = base;
    rel.replace(u'\\', u'/');
    from.replace(u'\\', u'/');
    rel = AddPathSeparator(rel);
    from = AddPathSeparator(from);
    if (rel.startsWith(u'/'))
        return rel;

    QStringList baseParts = from.split(u'/');
    baseParts.removeLast(); // the empty text after the trailing separator
    QStringList relParts = rel.split(u'/');
    relParts.removeLast();

    // `level` is the index of the last base part to keep. For "../lib" against "/opt/tools/bin"
    // the base parts are "", "opt", "tools", "bin"; level drops from 3 to 2 and the result is
    // "/opt/tools/lib/". The empty part 0 produces the leading "/"; once level falls to -1 not
    // even that is written.
    const int lastBase = static_cast<int>(baseParts.size()) - 1;
    int level = lastBase;
    QStringList collected;
    for (const QString& part : relParts) {
        if (part == u'.') {
            level = lastBase;
        } else if (part == QStringLiteral("..")) {
            // A ".." first cancels a collected part, so "a/../b" stays inside the base folder.
            if (!collected.isEmpty())
                collected.removeLast();
            else
                --level;
        } else {
            collected.append(part);
        }
    }
    QString result;
    for (int i = 0; i <= level && i < baseParts.size(); ++i)
        result += baseParts[i] + u'/';
    for (const QString& part : collected)
        result += part + u'/';
    return result;
}

QString ExecutableFolder() {
    if (!ExecutableFolderOverride().isEmpty())
        return ExecutableFolderOverride();
    // applicationDirPath needs an application object; before one exists the current folder stands
    // in.
    if (QCoreApplication::instance() == nullptr)
        return QDir::currentPath();
    return QCoreApplication::applicationDirPath();
}

void SetExecutableFolderOverride(const QString& folder) {
    ExecutableFolderOverride() = folder;
}

void SetAppDataFolderOverride(std::optional<QString> folder) {
    AppDataFolderOverride() = std::move(folder);
}

} // namespace kavro
