/*
 * Holds the readouts and terminal registrations the client has read from the event and turns them
 * back into card data on request. Registering a readout does not touch the local list:
 * CardReadListImpl::Add queues a write and, once that succeeds, asks the link to read, while
 * entries_ grows through Append.
 */
#include "impl/CardDataImpl.h"

#include "impl/CardContext.h"

namespace kavro::client {

PhysicalCardDataPtr CardDataImpl::PhysicalCardData(const CardItemPtr& item) const {
    const auto* stored = dynamic_cast<const CardItemImpl*>(item.get());
    if (!stored)
        return nullptr;
    return MakeReadout(stored->Readout().values);
}

CardItemPtr CardDataImpl::ItemOf(const CardRecord& record) const {
    // The newest readout with the same values.
    const ReadoutValues wanted = ValuesOf(record);
    const QString wantedPunches = PunchesToText(wanted.punches);
    // Add appends at the end, so searching backwards meets the newest match first.
    for (auto it = items_.crbegin(); it != items_.crend(); ++it) {
        const auto* stored = dynamic_cast<const CardItemImpl*>(it->get());
        if (!stored)
            continue;
        const ReadoutValues& values = stored->Readout().values;
        if (values.cardNumber == wanted.cardNumber && values.cardKind == wanted.cardKind &&
            PunchesToText(values.punches) == wantedPunches)
            return *it;
    }
    // A record without a match gets an item of its own that is not added to items_. It carries the
    // wanted values, so PhysicalCardData can still turn it into card data.
    return std::make_shared<CardItemImpl>(StoredReadout{0, {}, 0, {}, wanted});
}

void CardDataImpl::Add(const QList<StoredReadout>& readouts, bool announce) {
    for (const StoredReadout& readout : readouts) {
        const CardItemPtr item = std::make_shared<CardItemImpl>(readout);
        // Appended before the signal, so a directly connected slot that reads Items() already
        // finds the new item.
        items_.append(item);
        if (announce)
            emit GotCard(item);
    }
}

void CardDataImpl::Clear() {
    items_.clear();
}

void CardReadListImpl::Append(const QList<CardReadRow>& rows) {
    for (const CardReadRow& row : rows)
        entries_.append(std::make_shared<CardReadEntryImpl>(row));
}

void CardReadListImpl::Add(const QString& terminalName, const Kind0RecordPtr& record) {
    if (!record || !context_->CardLink().IsOpen()) {
        context_->CardReport(
            QStringLiteral("The readout cannot be registered while not connected."));
        return;
    }
    const ReadoutValues values = ValuesOf(*record);
    // The completion callback captures this pointer instead of the list object itself.
    CardContext* context = context_;
    context_->CardLink().CallLater<bool>(
        [values, terminalName](EventWriter& writer, QString* jobError) {
            CardStore* store = writer.Cards(jobError);
            // The registration needs the readout's id, so the readout is stored first. A missing
            // store also yields 0, which keeps the next line from using a null pointer.
            const qint64 id = store ? store->StoreReadout(values, terminalName, jobError) : 0;
            return id != 0 && store->AddCardRead(terminalName, id, 1, jobError);
        },
        owner_,
        [context](bool ran, const bool& stored, const QString& error) {
            if (!ran || !stored)
                context->CardReport(
                    QStringLiteral("The readout was not registered: %1").arg(error));
            else
                context->CardLink().ReadNow();
        });
}

PhysicalCardDataPtr CardReadListImpl::PhysicalCardData(const CardReadEntryPtr& entry) const {
    const auto* row = dynamic_cast<const CardReadEntryImpl*>(entry.get());
    if (!row)
        return nullptr;
    // An entry holds just the id of its readout; the values come from the context's items, so the
    // result is nullptr while that readout is not among them.
    for (const CardItemPtr& item : context_->CardItems()) {
        const auto* stored = dynamic_cast<const CardItemImpl*>(item.get());
        if (stored && stored->Readout().id == row->Row().readout)
            return MakeReadout(stored->Readout().values);
    }
    return nullptr;
}

} // namespace kavro::client
