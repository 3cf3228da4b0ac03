#include "AnsiCodePage.h"

#include <QStringDecoder>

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

} // namespace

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
