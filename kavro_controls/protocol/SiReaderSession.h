#pragma once

#include "ReaderProtocol.h"
#include "SiCardMemory.h"
#include "SiFrames.h"

#include <optional>

namespace kavro::reader {

// The host side of an SI read-out station in extended protocol: sets direct
// mode, reads the station settings, then reads every card the station
// reports as inserted and acknowledges it.
class SiReaderSession : public ReaderProtocol {
public:
    static constexpr qint64 kAnswerMs = 1500;    // wait for a reply during the start
    static constexpr int kStartTries = 2;        // set-direct attempts per start
    static constexpr qint64 kCardReplyMs = 3000; // wait for each block of a card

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
        QList<int> pending; // blocks still awaited (none for SI-Card 5)
        QList<int> queue;   // blocks to ask for after these
        SiBlocks blocks;
        QByteArray card5;
    };

    void Handle(const SiFrame& frame, qint64 nowMs, ReaderOutput* output);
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
    int stationCode_ = 0;
    std::optional<CardInRead> card_;
};

} // namespace kavro::reader
