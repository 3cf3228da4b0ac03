#include "TextDecoding.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>

namespace kavro::client {

namespace {

bool DecodeWithMark(const QByteArray& bytes, qsizetype markLength,
                    QStringConverter::Encoding encoding, QString* text, QString* error) {
    const QByteArrayView body = QByteArrayView(bytes).sliced(markLength);
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    *text = decoder.decode(body);
    const bool oddUtf16 = encoding == QStringConverter::Utf16LE && body.size() % 2 != 0;
    if (decoder.hasError() || oddUtf16) {
        *error =
            encoding == QStringConverter::Utf16LE
                ? QStringLiteral("the file is marked as UTF-16 but holds an incomplete character")
                : QStringLiteral("the file is marked as UTF-8 but holds bytes that are not UTF-8");
        return false;
    }
    return true;
}

} // namespace

bool DecodeFileLines(const QByteArray& bytes, QStringList* lines, QString* error) {
    lines->clear();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        if (!DecodeWithMark(bytes, 2, QStringConverter::Utf16LE, &text, error))
            return false;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (!DecodeWithMark(bytes, 3, QStringConverter::Utf8, &text, error))
            return false;
    } else {
        text = DecodeAnsi(bytes);
    }
    if (text.isEmpty())
        return true;
    *lines = text.split(u'\n');
    if (lines->last().isEmpty())
        lines->removeLast();
    for (QString& line : *lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

} // namespace kavro::client
