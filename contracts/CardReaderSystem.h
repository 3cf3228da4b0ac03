#pragma once

#include "CardRecord.h"
#include "ForwardDeclarations.h"
#include "ReplacedResult.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace kavro {

// The outcome of one Foot-O read-out, as the read-out panels show it.
struct FootReadout {
    int cardNumber = 0;
    int runnerNumber = 0; // 0 when no runner uses the card
    QString runnerName;
    // The start and finish that count: the card's, a start from the event
    // for a card without one, a finish set by hand.
    double startTime = -1.0;
    double finishTime = -1.0;
    int runningSeconds = -1;
    // "OK", "MP" (missing punch), "DNF" (no finish), "NE" (no start: not
    // evaluable), "NO_RUNNER", "NO_COURSE"
    QString status;
    QList<int> missing;
    QList<CardPunch> punches; // as read from the card
    // With NO_RUNNER: the runners of the event that hold the card, when more
    // than one does; none of them was picked. AssignRunner stores the result
    // for the one the official chooses.
    QList<RunnerPtr> holders;
    // The runner's result of another readout that this one replaced.
    std::optional<ReplacedResult> replaced;
};

// A Foot-O read-out channel: reads the readouts handed to it against the
// runners' courses and stores them. Reading is raised by ShowReadingCard,
// Processed once a readout has been checked and stored, WrongKind for a card
// of the other kind than the channel reads (channel A kind 0, channel B kind
// 1), NotStored when the event did not store the readout.
//
// Every record handed to ProcessCardRecord or StoreCardRecord is answered
// exactly once by Answered, with the very record object it was given: stored
// (the event holds the readout and its result) or not, with the reason. A
// program that keeps readouts of its own until the event holds them matches
// the answers to its readouts by the record, which stays unambiguous when the
// same card is read twice.
class CardReaderChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CardReaderChannel() override = default;
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    virtual int ReaderSubType() const = 0;
    virtual void SetReaderSubType(int subType) = 0;
    virtual int PortNumber() const = 0;
    virtual void SetPortNumber(int port) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void ShowReadingCard(int cardNumber) = 0;
    virtual void ProcessCardRecord(const CardRecordPtr& record) = 0;
    // Checks and stores a readout that was read and shown before (one kept
    // while the event could not take it): raises no Reading, Processed,
    // WrongKind or NotStored, so the panels do not show it again; only
    // Answered. It does not need the channel to be open. A readout the event
    // already holds is not stored twice: its result is replaced.
    virtual void StoreCardRecord(const CardRecordPtr& record) = 0;
    // Stores the result of a readout (stored before, as one without a
    // runner) for the runner the official chose, replacing the result of the
    // same readout; raises Processed with it, or NotStored. `runnerId` is a
    // runner's ObjectId.
    virtual void AssignRunner(const CardRecordPtr& record, const QString& runnerId) = 0;

signals:
    void Reading(int cardNumber);
    void Processed(const kavro::FootReadout& readout);
    void WrongKind(int cardNumber, int cardKind, int channelKind);
    void NotStored(int cardNumber, const QString& reason);
    void Answered(const kavro::CardRecordPtr& record, bool stored, const QString& reason);
};

class CardReaderSystem {
public:
    virtual ~CardReaderSystem() = default;
    virtual CardReaderChannel* ChannelA() = 0;
    virtual CardReaderChannel* ChannelB() = 0;
};

} // namespace kavro
