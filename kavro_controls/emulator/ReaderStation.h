#pragma once

#include "CardImages.h"
#include "LineFault.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>

#include <deque>
#include <optional>

namespace kavro::reader {

// The reader's side of the line, byte for byte as the hardware speaks, with
// the faults a line can have: an SI read-out station in extended protocol
// (type 2) answers the host's commands and reports each card as inserted, an
// Emit 250 (type 0) repeats each card's frame, an MTR4 (type 1) sends a card
// message per card, a status message when asked, and a stored message again
// when asked by its packet number. Time goes in steps: each Step gives the
// chunk that goes out then. It runs without a device, so that a protocol can
// be driven against it with the time it is given; StationEmulator puts it on
// a pseudo-terminal.
class ReaderStation {
public:
    static constexpr int kStepMs = 5;

    struct Options {
        int chunkSize = 32;        // bytes written per step
        int emitRepeats = 3;       // frames per Emit card placement
        bool oldSiStation = false; // an SI station at 4800 baud
        bool junkBetweenCards = true;
        QByteArray garbage;  // written before every frame the reader sends
        LineFault cardFault; // done to every card played without a fault of its own
    };

    ReaderStation(int readerType, Options options);

    int ReaderType() const { return type_; }
    // Puts a card on the reader once the cards before it are done, with the
    // fault the line does to it (the options' one when none is given); false
    // (with the reason) when this reader cannot read it.
    bool Play(const CardReadout& readout, QString* error,
              std::optional<LineFault> fault = std::nullopt);
    // SI: inserts the card and takes it out before the host has read it.
    bool InsertAndPull(const CardReadout& readout, QString* error);

    // Bytes the host wrote, on a line set to `baud`.
    void HostWrote(QByteArrayView bytes, int baud);
    // One step while a host listens: the chunk that goes out now (may be empty).
    QByteArray Step();
    // Nobody listens: what was on its way is lost, as on a real line, and the
    // card in progress is offered again to the next host.
    void HostGone();
    // Everything played is forgotten.
    void Clear();

    // Cards played to the end (SI: acknowledged by the host).
    int CardsDone() const { return done_; }
    // The numbers of the cards done since the last call.
    QList<int> TakeDone();
    bool Idle() const { return queue_.empty() && !current_ && out_.isEmpty(); }

private:
    struct Card {
        CardReadout readout;
        QByteArray bytes;              // Emit frame or MTR message
        std::optional<SiCardImage> si; // SI cards
        bool pull = false;
        LineFault fault;
        int replies = 0; // replies sent for the card so far
    };

    bool Prepare(const CardReadout& readout, Card* card, QString* error);
    void StartNextCard();
    void InsertSiCard();
    void FinishCard();
    // Sends a reply of the current card, with its fault if it is the one;
    // false when the card was taken out by the fault.
    bool CardReply(const QByteArray& frame);
    void SendFrame(const QByteArray& frame);
    void HandleMtrCommands();
    void HandleSiCommands();
    void HandleSiCommand(quint8 command, const QByteArray& data);
    void SiReply(quint8 command, const QByteArray& data);
    bool SiBlockReply(quint8 command, int block);

    int type_;
    Options options_;
    QByteArray out_;   // bytes waiting to go out, a chunk per step
    QByteArray input_; // host bytes not yet understood
    std::deque<Card> queue_;
    std::optional<Card> current_;
    bool siSettingsRead_ = false;
    int waitSteps_ = 0; // steps to wait before the next card or repeat
    int repeatsLeft_ = 0;
    quint32 packet_ = 0;
    QMap<quint32, QByteArray> stored_; // MTR4 messages sent, by packet number
    QByteArray lastEmitFrame_;
    int done_ = 0;
    QList<int> doneNumbers_;
};

} // namespace kavro::reader
