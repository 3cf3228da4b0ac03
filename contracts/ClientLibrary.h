#pragma once

#include "CardRecord.h"
#include "ForwardDeclarations.h"

#include <memory>

class QObject;

namespace kavro {

// Creates the client library's objects. The programs only create objects
// through this; tests may install a library of their own.
class ClientLibrary {
public:
    virtual ~ClientLibrary() = default;
    virtual std::unique_ptr<kavro::ClientSystem> NewClientSystem(QObject* parent = nullptr) = 0;
    virtual std::unique_ptr<kavro::CommandLineOptions> NewCommandLineOptions() = 0;
    virtual std::unique_ptr<kavro::EntryFieldTable> NewEntryFieldTable() = 0;
    virtual std::unique_ptr<kavro::ScoreSystem> NewScoreSystem() = 0;
    virtual std::unique_ptr<kavro::ScoreCardResult> NewScoreCardResult() = 0;
    // A readout as a card reader delivers it: card kind 0 or 1, the card
    // number, start and finish (date-time values, kNoDateTime when absent)
    // and the punches in card order.
    virtual PhysicalCardDataPtr NewReadout(int cardKind, int cardNumber, double startTime,
                                           double finishTime, const QList<CardPunch>& punches) = 0;
};

// The library in use: the installed one, else the linked default. Defined by
// the client library, beside its default.
ClientLibrary& Client();
// Installs a library (nullptr restores the default); the caller keeps ownership.
void SetClientLibrary(ClientLibrary* library);

// Provided by the linked client library.
ClientLibrary& DefaultClientLibrary();

} // namespace kavro
