#pragma once

#include <QList>
#include <QString>

namespace kavro {

// One punch as read from a card: control code and time (date-time value,
// days since 1899-12-30; kNoDateTime when the card holds none).
struct CardPunch {
    int controlCode = 0;
    double time = -1.0;
};

// The raw record of one card readout.
class CardRecord {
public:
    virtual ~CardRecord() = default;
    virtual int CardKind() const = 0;
    virtual int CardNumber() const = 0;
    virtual double StartTime() const = 0;
    virtual double FinishTime() const = 0;
    virtual QList<CardPunch> Punches() const = 0;
};

// Readouts of reader types 0 and 1. ReadoutKey identifies the readout: the
// same card read again without new punches gives the same key.
class Kind0Record : public CardRecord {
public:
    virtual QString ReadoutKey() const = 0;
};

// Readouts of reader type 2; they carry no key.
class Kind1Record : public CardRecord {};

} // namespace kavro
