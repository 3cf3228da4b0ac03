#pragma once

#include "CardReadout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kavro::reader {

// Reader types: 0 Emit 250, 1 MTR4, 2 SI read-out station.
inline constexpr int kReaderEmit250 = 0;
inline constexpr int kReaderMtr4 = 1;
inline constexpr int kReaderSiStation = 2;

// Why a card that was being read gave no readout.
enum class ReadFault {
    CardRemoved,     // taken out of the station before it was read
    NoReply,         // the station stopped answering during the read
    Refused,         // the station answered the read with NAK
    UnsupportedCard, // a card type the reader cannot read
    BadCardData,     // the card's memory does not hold a readout
    DamagedReply,    // the replies kept coming damaged, however often asked for
    NotFetched,      // a card message came damaged and the reader did not send
                     // it again (detail: its packet number)
};

// Why the reader cannot be used.
enum class StationFault {
    NoAnswer,    // nothing (or nothing understood) came back
    NotReadOut,  // the station is not in read-out mode
    NotExtended, // the station speaks the old protocol only
};

struct ReaderEvent {
    enum class Type {
        Ready,         // the reader is ready for cards; detail describes it
        CardInserted,  // a card is being read; cardNumber is known
        CardRead,      // readout is complete
        ReadFailed,    // the card being read gave no readout (readFault)
        StationFailed, // the reader cannot be used (stationFault)
        Retrying,      // a reply came damaged and is asked for again; cardNumber
                       // when known, detail the packet number of an MTR4 message
    };
    Type type = Type::Ready;
    int cardNumber = 0;
    CardReadout readout;
    ReadFault readFault = ReadFault::NoReply;
    StationFault stationFault = StationFault::NoAnswer;
    QString detail;
};

// What a protocol step gives: bytes to write to the reader, and events.
struct ReaderOutput {
    QByteArray send;
    QList<ReaderEvent> events;

    void Add(ReaderEvent event) { events.append(std::move(event)); }
    void Append(const ReaderOutput& other) {
        send += other.send;
        events += other.events;
    }
};

// The host side of one reader protocol: fed with the bytes as they arrive,
// in chunks of any size, it gives the bytes to answer with and what happened.
// Times are a monotonic clock in milliseconds, passed in by the caller.
class ReaderProtocol {
public:
    virtual ~ReaderProtocol() = default;
    // What to send when the port has been opened.
    virtual ReaderOutput Start(qint64 nowMs) = 0;
    virtual ReaderOutput Feed(QByteArrayView bytes, qint64 nowMs) = 0;
    // Called now and then; gives up waits that took too long.
    virtual ReaderOutput Tick(qint64 nowMs) = 0;
    // Frames dropped as corrupt so far.
    virtual int CorruptFrames() const = 0;
};

// The clock time of day in seconds, for times that cards keep without AM/PM.
using ClockOfDay = std::function<int()>;
int LocalClockOfDay();

// The serial line of a reader type; bauds are tried in order while the
// reader does not answer (readers that never answer have one baud).
struct LineSettings {
    QList<int> bauds;
    int dataBits = 8;
    int stopBits = 1;
};

bool IsReaderType(int readerType);
LineSettings LineSettingsFor(int readerType);
// The card kind that the readers of a type read.
int CardKindFor(int readerType);
// nullptr for an unknown type.
std::unique_ptr<ReaderProtocol> MakeReaderProtocol(int readerType,
                                                   ClockOfDay clock = LocalClockOfDay);

} // namespace kavro::reader
