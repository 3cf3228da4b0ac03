#pragma once

#include <QString>

namespace kavro::client {

class CardStore;
class EventMirror;

// What the card-side objects need of their client system.
class CardContext {
public:
    virtual ~CardContext() = default;
    // The card data of the connected event; nullptr while disconnected.
    virtual CardStore* Cards() = 0;
    virtual QString CardTerminal() const = 0;
    virtual const EventMirror& CardMirror() const = 0;
    virtual void CardReport(const QString& message) = 0;
};

} // namespace kavro::client
