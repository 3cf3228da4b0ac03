#pragma once

#include "ReaderProtocol.h"
#include "SerialReaderPort.h"

#include <QString>
#include <QStringList>

namespace kavro::controls {

// What a card reader problem means, told once for the station's reader
// control and for `kavro-event read-cards`: the key of its text in the
// language files, its English one-line form for the tool, and the arguments
// both take as %1, %2, ... (a text may leave some of them out).
struct ReaderMessage {
    QString key;
    QString english;
    QStringList arguments;
};

// A device that cannot be used, or stopped being usable; the reader type
// is named by the tool only.
ReaderMessage PortFaultMessage(const ReaderPortFault& fault, int readerType);
// A card that gave no readout.
ReaderMessage ReadFaultMessage(int cardNumber, reader::ReadFault fault, const QString& detail);
// A reply that came damaged and is asked for again.
ReaderMessage RetryMessage(int cardNumber, const QString& detail);

// The text of the language files (the program's language).
QString LocalText(const ReaderMessage& message);
// The English line.
QString EnglishText(const ReaderMessage& message);

} // namespace kavro::controls
