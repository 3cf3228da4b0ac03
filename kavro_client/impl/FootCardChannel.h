#pragma once

#include "CardReaderSystem.h"
#include "CardRecord.h"

#include <QObject>
#include <QString>

namespace kavro::client {

class CardContext;

// A Foot-O read-out channel: finds the runner by card number, stores the
// readout and judges it against the runner's course (FootRules): start and
// finish from the card, a start from the event for a card without one, a
// finish set by hand instead of the card's. A card that several runners
// hold is stored without a result until AssignRunner names the runner.
class FootCardChannel final : public CardReaderChannel {
public:
    // `cardKind`: the kind of card this channel reads.
    FootCardChannel(CardContext* context, int cardKind, QObject* parent = nullptr)
        : CardReaderChannel(parent), context_(context), cardKind_(cardKind) {}

    int Mode() const override { return mode_; }
    void SetMode(int mode) override { mode_ = mode; }
    int ReaderSubType() const override { return subType_; }
    void SetReaderSubType(int subType) override { subType_ = subType; }
    int PortNumber() const override { return port_; }
    void SetPortNumber(int port) override { port_ = port; }
    void Open() override { open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void ShowReadingCard(int cardNumber) override { emit Reading(cardNumber); }
    void ProcessCardRecord(const CardRecordPtr& record) override;
    void StoreCardRecord(const CardRecordPtr& record) override;
    void AssignRunner(const CardRecordPtr& record, const QString& runnerId) override;

    // The readout last shown through Processed.
    const FootReadout& LastReadout() const { return last_; }

private:
    // Why the readout cannot be stored now; empty when it can.
    QString Refusal(const CardRecord& record) const;
    // Checks and stores on the writer's thread; `shown`: raise Processed or
    // NotStored too.
    void Store(const CardRecordPtr& record, bool shown, const RunnerPtr& chosen = nullptr);
    FootReadout OutcomeOf(const CardRecord& record, const RunnerPtr& chosen) const;

    CardContext* context_;
    int cardKind_;
    int mode_ = 0;
    int subType_ = 0;
    int port_ = 0;
    bool open_ = false;
    FootReadout last_;
};

class CardReaderSystemImpl final : public CardReaderSystem {
public:
    explicit CardReaderSystemImpl(CardContext* context) : a_(context, 0), b_(context, 1) {}
    CardReaderChannel* ChannelA() override { return &a_; }
    CardReaderChannel* ChannelB() override { return &b_; }

private:
    FootCardChannel a_;
    FootCardChannel b_;
};

} // namespace kavro::client
