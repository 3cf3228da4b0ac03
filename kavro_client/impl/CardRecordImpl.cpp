/*
 * Builds the record objects for a card readout, converts between them and plain values, and
 * derives the key under which a readout is recognised again.
 */
#include "impl/CardRecordImpl.h"

#include "NumberText.h"

#include <QCryptographicHash>

namespace kavro::client {

QString MakeReadoutKey(const ReadoutValues& values) {
    // Kind 0 keeps the form its stored keys have; kind 1 adds its kind, so a
    // readout of the other kind never shares a key.
    const QString kind =
        values.cardKind == 0 ? QString() : QStringLiteral("K%1|").arg(values.cardKind);
    // Card 1234 of kind 1 starts this text with K1|1234| and of kind 0 with 1234|. Any change to
    // the text changes the keys, so readouts already stored would no longer be recognised.
    const QString content =
        QStringLiteral("%1%2|%3|%4|%5")
            .arg(kind)
            .arg(values.cardNumber)
            .arg(DateTimeValueText(values.startTime), DateTimeValueText(values.finishTime),
                 PunchesToText(values.punches));
    // Keeps 16 hex digits, the first 8 of the 20 digest bytes.
    const QByteArray digest =
        QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("%1-%2").arg(values.cardNumber).arg(QString::fromLatin1(digest));
}

// The key is made from values_, as the parameter has been moved from by then. This relies on
// values_ being declared before key_.
Kind0RecordImpl::Kind0RecordImpl(ReadoutValues values)
    : values_(std::move(values)), key_(MakeReadoutKey(values_)) {}

// Just one of the two records is built; the pointer of the other kind stays null.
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
