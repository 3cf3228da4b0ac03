#pragma once

#include "ReaderProtocol.h"
#include "SiCardMemory.h"
#include "SiFrames.h"

#include <optional>

namespace kavro::reader {

// The host side of an SI read-out station in extended protocol: sets direct
// mode, reads the station settings, then reads every card the station
// reports as inserted and acknowledges it.
//
// A reply that comes damaged (a bad CRC, or cut short) is asked for again
// while the card is inserted: once the replies of a read command are all in
// or damaged, or once the line has been quiet for FrameBuffer::kLineQuietMs
// after a damaged frame, the blocks still missing are read again, one by
// one, up to kReadRetries times a card.
class SiReaderSession : public ReaderProtocol {
public:
    static constexpr qint64 kAnswerMs = 1500;    // wait for a reply during the start
    static constexpr int kStartTries = 2;        // set-direct attempts per start
    static constexpr qint64 kCardReplyMs = 3000; // wait for each block of a card
    static constexpr int kReadRetries = 3;       // read commands repeated per card

    explicit SiReaderSession(ClockOfDay clock = LocalClockOfDay);

    ReaderOutput Start(qint64 nowMs) override;
    ReaderOutput Feed(QByteArrayView bytes, qint64 nowMs) override;
    ReaderOutput Tick(qint64 nowMs) override;
    int CorruptFrames() const override { return reader_.CorruptFrames(); }

    bool IsReady() const { return state_ == State::Ready || state_ == State::Reading; }
    int StationCode() const { return stationCode_; }

private:
    enum class State { Idle, WaitDirect, WaitSettings, Ready, Reading, Failed };

    struct CardInRead {
        SiFamily family = SiFamily::Card5;
        int number = 0;
        quint8 command = 0; // the read command whose replies are awaited
        QList<int> pending; // blocks still awaited (SI-Card 5: its one block, 0)
        QList<int> queue;   // blocks to ask for after these
        QList<int> needed;  // the blocks after block 0 that hold punches
        SiBlocks blocks;
        // Since the last read command: the replies it gives, those taken,
        // those that came damaged, and whether any frame came damaged.
        int expected = 0;
        int taken = 0;
        int damaged = 0;
        bool garbled = false;
        int retries = 0;
    };

    void HandleAll(const QList<SiFrame>& frames, qint64 nowMs, ReaderOutput* output);
    void Handle(const SiFrame& frame, qint64 nowMs, ReaderOutput* output);
    void NoteDamage(const SiFrame& frame);
    bool RetryDue(qint64 nowMs) const;
    void AskAgain(qint64 nowMs, ReaderOutput* output);
    void HandleSettings(const SiFrame& frame, ReaderOutput* output);
    void HandleInserted(const SiFrame& frame, qint64 nowMs, ReaderOutput* output);
    void HandleBlock(const SiFrame& frame, qint64 nowMs, ReaderOutput* output);
    void AskForBlocks(quint8 command, quint8 blockNumber, QList<int> blocks, qint64 nowMs,
                      ReaderOutput* output);
    void AskForNext(qint64 nowMs, ReaderOutput* output);
    void Finish(std::optional<CardReadout> readout, ReaderOutput* output);
    void FailRead(ReadFault fault, const QString& detail, ReaderOutput* output);
    void FailStation(StationFault fault, const QString& detail, ReaderOutput* output);
    void SendDirect(qint64 nowMs, ReaderOutput* output);

    ClockOfDay clock_;
    SiFrameReader reader_;
    State state_ = State::Idle;
    int startTries_ = 0;
    qint64 deadline_ = 0;
    qint64 lastByteMs_ = 0;
    int stationCode_ = 0;
    std::optional<CardInRead> card_;
};

} // namespace kavro::reader
