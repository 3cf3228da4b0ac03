/*
 * Maps a reader type to its serial line, card kind and protocol object, so that callers can handle
 * the readers through the common interface.
 */
#include "ReaderProtocol.h"

#include "EmitProtocol.h"
#include "MtrProtocol.h"
#include "SiReaderSession.h"

#include <QTime>

namespace kavro::reader {

int LocalClockOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

bool IsReaderType(int readerType) {
    return readerType == kReaderEmit250 || readerType == kReaderMtr4 ||
           readerType == kReaderSiStation;
}

LineSettings LineSettingsFor(int readerType) {
    // An unknown type gets the SI line settings here, whereas MakeReaderProtocol returns nullptr
    // for it; IsReaderType tells the two cases apart beforehand.
    switch (readerType) {
    case kReaderEmit250:
        return {{9600}, 8, 2};
    case kReaderMtr4:
        return {{9600}, 8, 1};
    default:
        // Current stations run at 38400 baud, old serial ones at 4800.
        return {{38400, 4800}, 8, 1};
    }
}

int CardKindFor(int readerType) {
    return readerType == kReaderSiStation ? kKindSi : kKindEmit;
}

std::unique_ptr<ReaderProtocol> MakeReaderProtocol(int readerType, ClockOfDay clock) {
    switch (readerType) {
    case kReaderEmit250:
        return std::make_unique<EmitProtocol>();
    case kReaderMtr4:
        return std::make_unique<MtrProtocol>();
    case kReaderSiStation:
        // The clock goes to SI alone; the Emit family counts from the start unit.
        return std::make_unique<SiReaderSession>(std::move(clock));
    default:
        return nullptr;
    }
}

} // namespace kavro::reader
