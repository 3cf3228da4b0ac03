#pragma once

#include "store/CardStore.h"
#include "sync/EventLink.h"

#include <QString>

#include <functional>

namespace kavro::client {

class EventMirror;

// What the card-side objects need of their client system.
class CardContext {
public:
    virtual ~CardContext() = default;
    // The link to the connected event (closed while disconnected).
    virtual EventLink& CardLink() = 0;
    virtual QString CardTerminal() const = 0;
    virtual const EventMirror& CardMirror() const = 0;
    // The score course, manual values and start times of the connected
    // event, as last read; nullptr while disconnected.
    virtual const ScoreSide* CardScoreSide() const = 0;
    // The readouts the event holds, as last read.
    virtual QList<CardItemPtr> CardItems() const = 0;
    virtual void CardReport(const QString& message) = 0;
};

// Runs `job` with the card store of the context's event on the writer's
// thread and waits for it. False and the reason when it could not run or the
// job set an error. The job captures values only.
template <class R>
bool CallCards(CardContext& context, std::function<R(CardStore&, QString*)> job, R* result,
               QString* error) {
    const bool ran = context.CardLink().Call<R>(
        [job = std::move(job)](EventWriter& writer, QString* jobError) -> R {
            CardStore* cards = writer.Cards(jobError);
            return cards ? job(*cards, jobError) : R();
        },
        result, error);
    return ran && error->isEmpty();
}

} // namespace kavro::client
