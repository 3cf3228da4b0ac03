#include "AnsiCodePage.h"

#include <QStringDecoder>

namespace kavro {

namespace {

bool IsKnownEncoding(const QString& name) {
    return !name.isEmpty() && QStringDecoder(name.toUtf8().constData()).isValid();
}

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

QString AnsiEncodingName(const QByteArray& bytes) {
    const QString configured = qEnvironmentVariable("KAVRO_ANSI_CODEPAGE").trimmed();
    if (IsKnownEncoding(configured))
        return configured;
    if (IsValidUtf8(bytes))
        return QStringLiteral("UTF-8");
    static const bool cp932Known = IsKnownEncoding(QStringLiteral("CP932"));
    return cp932Known ? QStringLiteral("CP932") : QStringLiteral("windows-1252");
}

QString DecodeAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    QStringDecoder decoder(AnsiEncodingName(bytes).toUtf8().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace kavro
