#include "AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>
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

// The length of the UTF-8 sequence at `at` (2 to 4), or 0 when it is not
// well-formed (overlong, surrogate, above U+10FFFF, cut off) or encodes a
// noncharacter.
int StrictSequenceLength(const quint8* at, const quint8* end) {
    const quint8 lead = at[0];
    // The common case of Japanese text: three bytes for U+1000 to U+CFFF,
    // which hold no surrogate, no noncharacter and no overlong form.
    if (lead >= 0xE1 && lead <= 0xEC)
        return end - at >= 3 && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80 ? 3 : 0;
    int length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    return code < smallest || code > 0x10FFFF || surrogate || nonCharacter ? 0 : length;
}

// Whether the bytes are well-formed UTF-8 and hold no noncharacter: at least
// as strict as any decoder's idea of valid UTF-8. ASCII is passed over eight
// bytes a step, up to the first byte with its high bit set.
bool IsStrictUtf8(QByteArrayView bytes) {
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    const auto* at = reinterpret_cast<const quint8*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end) {
        if (end - at >= 8) {
            quint64 word;
            std::memcpy(&word, at, sizeof word);
            const quint64 high = word & kHighBits;
            if (high == 0) {
                at += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                at += std::countr_zero(high) / 8;
        }
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const int length = StrictSequenceLength(at, end);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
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
    const QString configured = ConfiguredAnsiEncoding();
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

bool SurelyReadAsUtf8(QByteArrayView bytes) {
    return ConfiguredAnsiEncoding().isEmpty() && IsStrictUtf8(bytes);
}

QString AnsiEncodingName(const QByteArray& bytes) {
    if (const QString configured = ConfiguredAnsiEncoding(); !configured.isEmpty())
        return configured;
    if (DecodeValidUtf8(bytes))
        return QStringLiteral("UTF-8");
    return FallbackEncoding();
}

QString DecodeAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    if (const QString configured = ConfiguredAnsiEncoding(); !configured.isEmpty())
        return DecodeWith(configured, bytes);
    // Valid UTF-8 is decoded once, while it is checked.
    if (std::optional<QString> text = DecodeValidUtf8(bytes))
        return *std::move(text);
    return DecodeWith(FallbackEncoding(), bytes);
}

QString ConfiguredAnsiEncoding() {
    const QString configured = qEnvironmentVariable("KAVRO_ANSI_CODEPAGE").trimmed();
    return IsKnownEncoding(configured) ? configured : QString();
}

} // namespace kavro
