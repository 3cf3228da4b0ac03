// kavro_resgen: converts the editable resource sources of the repository into
// the files the programs read at run time.
//
//   kavro_resgen text <in> <out>   UTF-8 "KEY<TAB>text" lines (LF or CR LF)
//                                  -> UTF-16LE with byte-order mark, CR LF.
//                                  Blank lines are dropped; a line without
//                                  TAB, an empty key or a key given twice
//                                  (letter case ignored) fails the build.
//   kavro_resgen crlf <in> <out>   UTF-8 text -> the same text with CR LF.
//   kavro_resgen compare <a> <b>   warns (exit 0) about keys that only one of
//                                  two text sources defines.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <optional>

namespace {

void Report(const QString& text) {
    std::fprintf(stderr, "kavro_resgen: %s\n", qPrintable(text));
}

std::optional<QStringList> ReadUtf8Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Report(path + ": cannot read");
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        Report(path + ": not valid UTF-8");
        return std::nullopt;
    }
    if (text.endsWith(u'\n'))
        text.chop(1);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Report(path + ": cannot write");
        return false;
    }
    return true;
}

// Keys of a text source, in order; nothing when a line is malformed.
std::optional<QStringList> CheckedKeys(const QString& path, const QStringList& lines) {
    QStringList keys;
    QHash<QString, int> firstLine;
    bool ok = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        const QString key = tab < 0 ? QString() : line.left(tab).trimmed();
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(i + 1);
        if (tab < 0 || key.isEmpty()) {
            Report(where + "expected KEY<TAB>text");
            ok = false;
            continue;
        }
        const QString folded = key.toCaseFolded();
        if (firstLine.contains(folded)) {
            Report(where + key + " is already defined on line " +
                   QString::number(firstLine.value(folded)));
            ok = false;
            continue;
        }
        firstLine.insert(folded, i + 1);
        keys.append(key);
    }
    return ok ? std::optional<QStringList>(keys) : std::nullopt;
}

int ConvertText(const QString& in, const QString& out) {
    const auto lines = ReadUtf8Lines(in);
    if (!lines || !CheckedKeys(in, *lines))
        return 1;
    QStringList kept;
    for (const QString& line : *lines)
        if (!line.trimmed().isEmpty())
            kept.append(line);
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    const QByteArray body(
        encoder.encode(kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return WriteBytes(out, QByteArray("\xFF\xFE", 2) + body) ? 0 : 1;
}

int ConvertCrLf(const QString& in, const QString& out) {
    const auto lines = ReadUtf8Lines(in);
    if (!lines)
        return 1;
    return WriteBytes(out, (lines->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())
               ? 0
               : 1;
}

int Compare(const QString& a, const QString& b) {
    const auto linesA = ReadUtf8Lines(a);
    const auto linesB = ReadUtf8Lines(b);
    if (!linesA || !linesB)
        return 1;
    const auto keysA = CheckedKeys(a, *linesA);
    const auto keysB = CheckedKeys(b, *linesB);
    if (!keysA || !keysB)
        return 1;
    QSet<QString> foldedB;
    for (const QString& key : *keysB)
        foldedB.insert(key.toCaseFolded());
    QSet<QString> foldedA;
    for (const QString& key : *keysA) {
        foldedA.insert(key.toCaseFolded());
        if (!foldedB.contains(key.toCaseFolded()))
            Report("warning: " + key + " is in " + a + " but not in " + b);
    }
    for (const QString& key : *keysB)
        if (!foldedA.contains(key.toCaseFolded()))
            Report("warning: " + key + " is in " + b + " but not in " + a);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("text"))
        return ConvertText(args[2], args[3]);
    if (args.size() == 4 && args[1] == QStringLiteral("crlf"))
        return ConvertCrLf(args[2], args[3]);
    if (args.size() == 4 && args[1] == QStringLiteral("compare"))
        return Compare(args[2], args[3]);
    Report("usage: kavro_resgen text|crlf|compare <in> <out>");
    return 2;
}
