/*
 * Turns the bytes of a text file into text or lines. A byte-order mark decides the encoding first;
 * without one, the plain functions take whatever DecodeAnsi makes of the bytes, while the import
 * functions refuse text that is not clean. Bytes that SurelyReadAsUtf8 accepts take a shorter way
 * when lines are wanted, split as bytes and decoded line by line. The splitters must agree on
 * where lines end, since callers expect the same lines either way.
 */
#include "text/TextDecoding.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>

#include <utility>

namespace kavro::client {

namespace {

bool DecodeWithMark(const QByteArray& bytes, const ByteOrderMark& mark, QString* text,
                    QString* error) {
    // The mark is cut off so that it does not become the first character. *text is written before
    // the error check, so its content means nothing when false is returned.
    const QByteArrayView body = QByteArrayView(bytes).sliced(mark.length);
    QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
    *text = decoder.decode(body);
    const bool utf16 = mark.encoding == QStringConverter::Utf16LE;
    // An odd byte count means half a UTF-16 unit at the end: 5 bytes are two units and one byte
    // left over.
    if (decoder.hasError() || (utf16 && body.size() % 2 != 0)) {
        *error =
            utf16
                ? QStringLiteral("the file is marked as UTF-16 but holds an incomplete character")
                : QStringLiteral("the file is marked as UTF-8 but holds bytes that are not UTF-8");
        return false;
    }
    return true;
}

QStringList SplitLines(const QString& text) {
    if (text.isEmpty())
        return {};
    // Only one empty last piece is dropped: "a\r\n\r\n" splits into "a\r", "\r" and "", and
    // becomes "a" and an empty line.
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// The lines of bytes that DecodeAnsi surely reads as UTF-8, as byte views,
// split as SplitLines splits the decoded text; false as soon as `visit`
// gives false.
bool ForEachUtf8Line(QByteArrayView bytes, const std::function<bool(QByteArrayView)>& visit) {
    // Cutting at raw bytes works because the bytes of LF and CR never occur inside a multi-byte
    // UTF-8 character. After a final line break begin equals the size and the loop breaks; empty
    // bytes visit nothing and give true.
    qsizetype begin = 0;
    while (begin <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0) {
            // The part after the last line break; none when the text ends with one.
            if (begin == bytes.size())
                break;
            end = bytes.size();
        }
        QByteArrayView line = bytes.sliced(begin, end - begin);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!visit(line))
            return false;
        begin = end + 1;
    }
    return true;
}

// Those lines each decoded by itself: the same lines as decoding the whole
// text and splitting it, without a copy of the whole text beside them.
QStringList SplitUtf8Lines(QByteArrayView bytes) {
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    lines.reserve(bytes.count('\n') + 1);
    ForEachUtf8Line(bytes, [&lines](QByteArrayView line) {
        lines.append(QString::fromUtf8(line));
        return true;
    });
    return lines;
}

} // namespace

bool DecodeFileText(const QByteArray& bytes, QString* text, QString* error) {
    if (const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes))
        return DecodeWithMark(bytes, *mark, text, error);
    *text = DecodeAnsi(bytes);
    return true;
}

bool DecodeFileLines(const QByteArray& bytes, QStringList* lines, QString* error) {
    // The copy shares its data with the caller's array and selects the overload below, which can
    // let go of its own reference without touching the caller's bytes.
    return DecodeFileLines(QByteArray(bytes), lines, error);
}

bool DecodeFileLines(QByteArray&& bytes, QStringList* lines, QString* error) {
    lines->clear();
    // Here the lines are made straight from the bytes, so these are released only afterwards; the
    // other way releases them as soon as the text exists.
    if (!DetectByteOrderMark(bytes) && SurelyReadAsUtf8(bytes)) {
        *lines = SplitUtf8Lines(bytes);
        bytes = QByteArray();
        return true;
    }
    QString text;
    const bool decoded = DecodeFileText(bytes, &text, error);
    bytes = QByteArray();
    if (!decoded)
        return false;
    *lines = SplitLines(text);
    return true;
}

// The views point into `text` and are valid only as long as its characters are. Nothing is copied,
// and empty text visits nothing.
void ForEachLine(QStringView text, const std::function<void(QStringView line)>& visit) {
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = text.indexOf(u'\n', begin);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(begin, end - begin);
        if (line.endsWith(u'\r'))
            line.chop(1);
        visit(line);
        begin = next;
    }
}

bool ForEachImportedLine(const QByteArray& bytes, QString* encoding, QString* error,
                         const std::function<bool(const QString& line)>& visit) {
    // This way decodes each line twice, once to check and once to visit, so `visit` never sees
    // part of a text that is refused later. When `visit` stops the run, false comes back with no
    // reason written to *error.
    if (!DetectByteOrderMark(bytes) && SurelyReadAsUtf8(bytes)) {
        // Read as UTF-8 as DecodeAnsiCleanly reads it, the text checked
        // whole before the first line is visited.
        const bool clean = ForEachUtf8Line(
            bytes, [](QByteArrayView line) { return IsCleanText(QString::fromUtf8(line)); });
        if (!clean) {
            *error = QStringLiteral("the text (UTF-8) holds control characters or replacement "
                                    "characters (U+FFFD), which are not taken over");
            return false;
        }
        *encoding = QStringLiteral("UTF-8");
        return ForEachUtf8Line(
            bytes, [&visit](QByteArrayView line) { return visit(QString::fromUtf8(line)); });
    }
    QStringList lines;
    if (!DecodeImportedLines(bytes, &lines, encoding, error))
        return false;
    for (const QString& line : std::as_const(lines))
        if (!visit(line))
            return false;
    return true;
}

bool DecodeImportedLines(const QByteArray& bytes, QStringList* lines, QString* encoding,
                         QString* error) {
    // The list is emptied first, so a refused file leaves no lines of an earlier call.
    lines->clear();
    QString text;
    if (const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes)) {
        if (!DecodeWithMark(bytes, *mark, &text, error))
            return false;
        if (!IsCleanText(text)) {
            *error = QStringLiteral("the text holds control characters or replacement "
                                    "characters (U+FFFD), which are not taken over");
            return false;
        }
        *encoding = mark->encoding == QStringConverter::Utf16LE ? QStringLiteral("UTF-16LE")
                                                                : QStringLiteral("UTF-8");
    } else {
        std::optional<QString> decoded = DecodeAnsiCleanly(bytes, encoding, error);
        if (!decoded)
            return false;
        text = *std::move(decoded);
    }
    *lines = SplitLines(text);
    return true;
}

} // namespace kavro::client
