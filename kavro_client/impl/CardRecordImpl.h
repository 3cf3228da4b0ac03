#pragma once

#include "CardPunchText.h"
#include "CardRecord.h"
#include "PhysicalCardData.h"

#include <memory>

namespace kavro::client {

// The values of one card readout, as read from the card and as stored.
struct ReadoutValues {
    int cardKind = 0; // 0 or 1
    int cardNumber = 0;
    double startTime = -1.0;  // kNoDateTime when the card holds none
    double finishTime = -1.0; // kNoDateTime when the card holds none
    QList<CardPunch> punches;
};

// The key of a readout: the card number and a digest of its kind, times and
// punches, so reading the same card again without new punches gives the same
// key (the readout key of kind 0, and the stored key of either kind).
QString MakeReadoutKey(const ReadoutValues& values);

class Kind0RecordImpl final : public Kind0Record {
public:
    explicit Kind0RecordImpl(ReadoutValues values);
    int CardKind() const override { return 0; }
    int CardNumber() const override { return values_.cardNumber; }
    double StartTime() const override { return values_.startTime; }
    double FinishTime() const override { return values_.finishTime; }
    QList<CardPunch> Punches() const override { return values_.punches; }
    QString ReadoutKey() const override { return key_; }

private:
    ReadoutValues values_;
    QString key_;
};

class Kind1RecordImpl final : public Kind1Record {
public:
    explicit Kind1RecordImpl(ReadoutValues values) : values_(std::move(values)) {}
    int CardKind() const override { return 1; }
    int CardNumber() const override { return values_.cardNumber; }
    double StartTime() const override { return values_.startTime; }
    double FinishTime() const override { return values_.finishTime; }
    QList<CardPunch> Punches() const override { return values_.punches; }

private:
    ReadoutValues values_;
};

// One readout with the record of its kind.
class PhysicalCardDataImpl final : public PhysicalCardData {
public:
    explicit PhysicalCardDataImpl(const ReadoutValues& values);

    int CardKind() const override { return values_.cardKind; }
    int CardNumber() const override { return values_.cardNumber; }
    Kind0RecordPtr Kind0Record() const override { return kind0_; }
    Kind1RecordPtr Kind1Record() const override { return kind1_; }
    QString CardNumberText(const QString& picture) const override;
    bool HasData() const override { return values_.cardNumber > 0; }

    const ReadoutValues& Values() const { return values_; }

private:
    ReadoutValues values_;
    Kind0RecordPtr kind0_;
    Kind1RecordPtr kind1_;
};

// The values of any card record.
ReadoutValues ValuesOf(const CardRecord& record);
PhysicalCardDataPtr MakeReadout(const ReadoutValues& values);

} // namespace kavro::client
