/*
 * Turns the bytes of a file into text and the text into lines. A byte-order mark decides the
 * encoding; without one, the bytes go to the ANSI decoder, in its strict form for imports. Lines
 * are made either as a list or one by one through a callback, and both ways must split alike.
 */
#include "TextDecoding.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>

namespace kavro::client {

namespace {

// `text` is written even when decoding fails, so callers must look at the result first.
bool DecodeWithMark(const QByteArray& bytes, const ByteOrderMark& mark, QString* text,
                    QString* error) {
    const QByteArrayView body = QByteArrayView(bytes).sliced(mark.length);
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call.
    QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
    *text = decoder.decode(body);
    const bool utf16 = mark.encoding == QStringConverter::Utf16LE;
    // Asked only after the assignment above, which is what runs the decoder. The size test catches
    // a stray last byte: a body of 41 00 42 has 3 bytes and fails.
    if (decoder.hasError() || (utf16 && body.size() % 2 != 0)) {
        *error =
            utf16
                ? QStringLiteral("the file is marked as UTF-16 but holds an incomplete character")
                : QStringLiteral("the file is marked as UTF-8 but holds bytes that are not UTF-8");
        return false;
    }
    return true;
}

// For "a\r\nb\n" the split gives "a\r", "b" and "", and the result is "a", "b". A text of one "\n"
// gives one empty line. A CR elsewhere in a line stays.
QStringList SplitLines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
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
    // The copy shares its data with the caller's array, so letting it go in the other overload
    // leaves `bytes` intact.
    return DecodeFileLines(QByteArray(bytes), lines, error);
}

bool DecodeFileLines(QByteArray&& bytes, QStringList* lines, QString* error) {
    lines->clear();
    QString text;
    const bool decoded = DecodeFileText(bytes, &text, error);
    bytes = QByteArray();
    if (!decoded)
        return false;
    *lines = SplitLines(text);
    return true;
}

// The views point into `text` and are valid only as long as its characters are. For "a\n", `next`
// is 2, the size, so no empty line follows.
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

bool DecodeImportedLines(const QByteArray& bytes, QStringList* lines, QString* encoding,
                         QString* error) {
    lines->clear();
    QString text;
    if (const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes)) {
        if (!DecodeWithMark(bytes, *mark, &text, error))
            return false;
        // Only marked text needs this check here; DecodeAnsiCleanly judges the rest.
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
