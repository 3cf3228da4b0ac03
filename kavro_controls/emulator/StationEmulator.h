#pragma once

#include "CardImages.h"
#include "PseudoTerminal.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <optional>

namespace kavro::reader {

// A card reader on a pseudo-terminal, byte for byte as the hardware speaks:
// an SI read-out station in extended protocol (type 2) answers the host's
// commands and reports each card as inserted, an Emit 250 (type 0) repeats
// each card's frame, an MTR4 (type 1) sends a card message per card and a
// status message when asked. Everything goes out in small chunks, as USB
// serial bridges deliver it. Cards wait until a host has opened the device
// (for SI: until it has read the station settings).
class StationEmulator : public QObject {
    Q_OBJECT
public:
    struct Options {
        int chunkSize = 32;        // bytes written per step
        int emitRepeats = 3;       // frames per Emit card placement
        bool oldSiStation = false; // an SI station at 4800 baud
        bool junkBetweenCards = true;
    };

    explicit StationEmulator(int readerType, QObject* parent = nullptr);
    StationEmulator(int readerType, Options options, QObject* parent = nullptr);
    ~StationEmulator() override;

    bool Start(QString* error);
    QString DevicePath() const { return pty_.DevicePath(); }
    int ReaderType() const { return type_; }
    HostLine Line() const { return pty_.Line(); }
    bool HostAttached() const { return pty_.HostAttached(); }

    // Puts a card on the reader once the cards before it are done; false
    // (with the reason) when this reader cannot read it.
    bool Play(const CardReadout& readout, QString* error);
    // SI: inserts the card and takes it out before the host has read it.
    bool InsertAndPull(const CardReadout& readout, QString* error);
    // Cards played to the end (SI: acknowledged by the host).
    int CardsDone() const { return done_; }
    bool Idle() const { return queue_.empty() && !current_ && out_.isEmpty(); }
    // Unplugs the reader: the device goes away for the host.
    void Unplug();

signals:
    void CardDone(int cardNumber);

private:
    struct Card {
        CardReadout readout;
        QByteArray bytes;              // Emit frame or MTR message
        std::optional<SiCardImage> si; // SI cards
        bool pull = false;
    };

    void Step();
    void HandleHost(const QByteArray& bytes);
    void HandleSiCommand(quint8 command, const QByteArray& data);
    void SiReply(quint8 command, const QByteArray& data);
    void SiBlockReply(quint8 command, int block);
    void StartNextCard();
    void FinishCard();
    bool Prepare(const CardReadout& readout, Card* card, QString* error);

    int type_;
    Options options_;
    PseudoTerminal pty_;
    HostLine line_; // as the host set it while it held the device
    QTimer timer_;
    QByteArray out_;   // bytes waiting to go out, a chunk per step
    QByteArray input_; // host bytes not yet understood
    std::deque<Card> queue_;
    std::optional<Card> current_;
    bool siSettingsRead_ = false;
    int waitSteps_ = 0; // steps to wait before the next card or repeat
    int repeatsLeft_ = 0;
    quint32 packet_ = 0;
    QByteArray lastEmitFrame_;
    int done_ = 0;
};

} // namespace kavro::reader
