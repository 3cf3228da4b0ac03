// A readout line of the card reader's simulator port (and of the files of
// "kavro-event simulate-card --file").

#include "FuzzSupport.h"
#include "PhysicalCardData.h"
#include "SimulatedReadout.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    QString error;
    const auto readout =
        controls::ParseSimulatedReadout(QString::fromUtf8(fuzz::Bytes(data, size)), &error);
    if (!readout) {
        fuzz::Require(!error.isEmpty(), "a refused readout has a reason");
        return 0;
    }
    fuzz::Require((*readout)->CardNumber() > 0, "a readout has a card number");
    return 0;
}
