/*
 * Answers each request to add a readout, open a channel or process a card record with one fixed
 * message through the sink, and does nothing else.
 */
#include "CardSidePlaceholders.h"

#include "CardRecord.h"

namespace kavro::client {

namespace {
const QString kNotAvailable =
    QStringLiteral("Card readouts are not available in this version of the client library.");
}

void CardReadListPlaceholder::Add(const QString&, const Kind0RecordPtr&) {
    report_(kNotAvailable);
}

void CardReaderChannelPlaceholder::Open() {
    report_(kNotAvailable);
}

void CardReaderChannelPlaceholder::ProcessCardRecord(const CardRecordPtr&) {
    report_(kNotAvailable);
}

} // namespace kavro::client
