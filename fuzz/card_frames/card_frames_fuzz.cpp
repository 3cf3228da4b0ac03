// Bytes from a card reader's serial line, for each reader type. The first
// byte picks the reader type and the second the size of the chunks that the
// rest arrives in; time moves on by 7 ms a chunk, so waits run out as well.

#include "FuzzSupport.h"
#include "ReaderProtocol.h"

#include <algorithm>

using namespace kavro;
using namespace kavro::reader;

namespace {

constexpr int kSecondsOfTwoDays = 2 * kSecondsPerDay;

void CheckEvents(const ReaderOutput& output, int readerType) {
    for (const ReaderEvent& event : output.events) {
        if (event.type != ReaderEvent::Type::CardRead)
            continue;
        const CardReadout& readout = event.readout;
        fuzz::Require(readout.cardNumber > 0, "a readout has a card number");
        fuzz::Require(readout.cardNumber == event.cardNumber, "the event names the card read");
        fuzz::Require(readout.kind == CardKindFor(readerType), "the card kind of the reader type");
        for (const ReadPunch& punch : readout.punches) {
            fuzz::Require(punch.code >= 0, "a punch has a control code");
            if (punch.seconds)
                fuzz::Require(*punch.seconds > -kSecondsOfTwoDays &&
                                  *punch.seconds < kSecondsOfTwoDays,
                              "a punch time within the card's clock");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    if (size < 2)
        return 0;
    const int readerType = data[0] % 3;
    const std::size_t chunk = std::max<std::size_t>(1, data[1] % 64);
    auto protocol = MakeReaderProtocol(readerType, [] { return 12 * 3600; });
    fuzz::Require(protocol != nullptr, "every reader type has a protocol");
    qint64 now = 0;
    CheckEvents(protocol->Start(now), readerType);
    for (std::size_t at = 2; at < size; at += chunk) {
        const std::size_t length = std::min(chunk, size - at);
        now += 7;
        CheckEvents(protocol->Feed(QByteArrayView(data + at, static_cast<qsizetype>(length)), now),
                    readerType);
        CheckEvents(protocol->Tick(now), readerType);
    }
    fuzz::Require(protocol->CorruptFrames() >= 0, "a count of corrupt frames");
    return 0;
}
