#pragma once

#include "CardReadout.h"
#include "SiCardMemory.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavro::reader {

// What a card of a readout looks like to the reader that reads it: the memory
// of an SI card, an Emit 250 frame or an MTR4 card message. Each builder
// refuses a readout that its card cannot hold, with the reason.

// An SI card; its type follows from the card number (SI-Card 5 below 500000,
// SI-Card 6 to 999999, SI-Card 9 1-2 M, SI-Card 8 2-3 M, pCard 4 M,
// SI-Card 10 7 M, SIAC 8 M, SI-Card 11 9 M).
struct SiCardImage {
    SiFamily family = SiFamily::Card5;
    QString typeName;
    SiBlocks blocks; // SI-Card 5: its 128 bytes as block 0
};
std::optional<SiCardImage> BuildSiCard(const CardReadout& readout, QString* error);

// The 217 bytes of an Emit 250 frame as sent (XOR 0xDF). Times are the
// readout's +SECONDS, or its clock times less its start; the reader's own
// entry (code 250) follows the last punch.
std::optional<QByteArray> BuildEmitFrame(const CardReadout& readout, QString* error);

// An MTR4 'M' message of the same card, and an 'S' status message.
std::optional<QByteArray> BuildMtrCardMessage(const CardReadout& readout, quint32 packet,
                                              QString* error);
QByteArray BuildMtrStatusMessage();

} // namespace kavro::reader
