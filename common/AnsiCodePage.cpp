#include "AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace kavro {

namespace {

bool IsKnownEncoding(const QString& name) {
    return !name.isEmpty() && QStringDecoder(name.toUtf8().constData()).isValid();
}

// The bytes as UTF-8, or nothing when they are not valid UTF-8.
std::optional<QString> DecodeValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString ConfiguredEncoding() {
    const QString configured = qEnvironmentVariable("KAVRO_ANSI_CODEPAGE").trimmed();
    return IsKnownEncoding(configured) ? configured : QString();
}

QString FallbackEncoding() {
    static const bool cp932Known = IsKnownEncoding(QStringLiteral("CP932"));
    return cp932Known ? QStringLiteral("CP932") : QStringLiteral("windows-1252");
}

QString DecodeWith(const QString& encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding.toUtf8().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// How one encoding reads bytes.
enum class Reading { Clean, Unmapped, Unclean };

Reading DecodeCleanly(const QString& encoding, const QByteArray& bytes, QString* text) {
    QStringDecoder decoder(encoding.toUtf8().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return Reading::Unmapped;
    *text = decoder.decode(bytes);
    if (decoder.hasError())
        return Reading::Unmapped;
    return IsCleanText(*text) ? Reading::Clean : Reading::Unclean;
}

} // namespace

bool IsCleanText(const QString& text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\r' || u == u'\n')
            return false;
        return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xFFFD;
    });
}

std::optional<ByteOrderMark> DetectByteOrderMark(QByteArrayView bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return ByteOrderMark{QStringConverter::Utf16LE, 2};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark{QStringConverter::Utf8, 3};
    return std::nullopt;
}

std::optional<QString> DecodeAnsiCleanly(const QByteArray& bytes, QString* encoding,
                                         QString* error) {
    const QString configured = ConfiguredEncoding();
    const QStringList candidates =
        configured.isEmpty() ? QStringList{QStringLiteral("UTF-8"), QStringLiteral("CP932"),
                                           QStringLiteral("windows-1252")}
                             : QStringList{configured};
    for (const QString& candidate : candidates) {
        QString text;
        const Reading reading = DecodeCleanly(candidate, bytes, &text);
        if (reading == Reading::Clean) {
            *encoding = candidate;
            return text;
        }
        // Valid UTF-8 is never a legacy code page: its control or
        // replacement characters are in the text itself.
        if (reading == Reading::Unclean && candidate == QStringLiteral("UTF-8")) {
            *error = QStringLiteral("the text (UTF-8) holds control characters or replacement "
                                    "characters (U+FFFD), which are not taken over");
            return std::nullopt;
        }
    }
    *error = configured.isEmpty()
                 ? QStringLiteral("the text does not read cleanly as UTF-8, CP932 or "
                                  "windows-1252 (bytes that do not map, or control characters); "
                                  "save it as UTF-8, or set KAVRO_ANSI_CODEPAGE to its encoding")
                 : QStringLiteral("the text does not read cleanly as %1, the encoding "
                                  "KAVRO_ANSI_CODEPAGE names (bytes that do not map, or control "
                                  "characters); set KAVRO_ANSI_CODEPAGE to the file's encoding")
                       .arg(configured);
    return std::nullopt;
}

QString AnsiEncodingName(const QByteArray& bytes) {
    if (const QString configured = ConfiguredEncoding(); !configured.isEmpty())
        return configured;
    if (DecodeValidUtf8(bytes))
        return QStringLiteral("UTF-8");
    return FallbackEncoding();
}

QString DecodeAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    if (const QString configured = ConfiguredEncoding(); !configured.isEmpty())
        return DecodeWith(configured, bytes);
    // Valid UTF-8 is decoded once, while it is checked.
    if (std::optional<QString> text = DecodeValidUtf8(bytes))
        return *std::move(text);
    return DecodeWith(FallbackEncoding(), bytes);
}

} // namespace kavro
