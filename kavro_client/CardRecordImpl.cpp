/*
 * Converts readout values to text, keys and record objects. Punches are written as text and read
 * back by a matching pair of functions, and the same text goes into the hash behind a readout's
 * key. A change to the number or punch format therefore changes the keys of readouts that are
 * already stored.
 */
#include "CardRecordImpl.h"

#include "NumberText.h"

#include <QCryptographicHash>
#include <QStringList>

namespace kavro::client {

namespace {
// With 17 significant digits a finite double reads back as exactly the same value; 0.1 becomes
// 0.10000000000000001.
QString TimeText(double value) {
    return QString::number(value, 'g', 17);
}
} // namespace

QString PunchesToText(const QList<CardPunch>& punches) {
    QStringList parts;
    parts.reserve(punches.size());
    for (const CardPunch& punch : punches)
        parts.append(QStringLiteral("%1@%2").arg(punch.controlCode).arg(TimeText(punch.time)));
    return parts.join(u';');
}

QList<CardPunch> PunchesFromText(const QString& text) {
    QList<CardPunch> punches;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = part.indexOf(u'@');
        if (at < 0)
            continue;
        CardPunch punch;
        punch.controlCode = part.left(at).toInt();
        bool ok = false;
        punch.time = part.mid(at + 1).toDouble(&ok);
        if (!ok)
            punch.time = -1.0;
        punches.append(punch);
    }
    return punches;
}

QString MakeReadoutKey(const ReadoutValues& values) {
    // Kind 0 keeps the form its stored keys have; kind 1 adds its kind, so a
    // readout of the other kind never shares a key.
    const QString kind =
        values.cardKind == 0 ? QString() : QStringLiteral("K%1|").arg(values.cardKind);
    const QString content = QStringLiteral("%1%2|%3|%4|%5")
                                .arg(kind)
                                .arg(values.cardNumber)
                                .arg(TimeText(values.startTime), TimeText(values.finishTime),
                                     PunchesToText(values.punches));
    // 16 hex digits keep the first 64 bits of the hash; the card number in front stays readable.
    const QByteArray digest =
        QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("%1-%2").arg(values.cardNumber).arg(QString::fromLatin1(digest));
}

// The key is made from values_, as the parameter has been moved from by then. This needs values_
// declared ahead of key_ in the class.
Kind0RecordImpl::Kind0RecordImpl(ReadoutValues values)
    : values_(std::move(values)), key_(MakeReadoutKey(values_)) {}

// Exactly one of the two records is created; any kind other than 1 is treated as kind 0.
PhysicalCardDataImpl::PhysicalCardDataImpl(const ReadoutValues& values) : values_(values) {
    if (values_.cardKind == 1)
        kind1_ = std::make_shared<Kind1RecordImpl>(values_);
    else
        kind0_ = std::make_shared<Kind0RecordImpl>(values_);
}

QString PhysicalCardDataImpl::CardNumberText(const QString& picture) const {
    return FormatNumberPicture(values_.cardNumber, picture);
}

ReadoutValues ValuesOf(const CardRecord& record) {
    ReadoutValues values;
    values.cardKind = record.CardKind();
    values.cardNumber = record.CardNumber();
    values.startTime = record.StartTime();
    values.finishTime = record.FinishTime();
    values.punches = record.Punches();
    return values;
}

PhysicalCardDataPtr MakeReadout(const ReadoutValues& values) {
    return std::make_shared<PhysicalCardDataImpl>(values);
}

} // namespace kavro::client
