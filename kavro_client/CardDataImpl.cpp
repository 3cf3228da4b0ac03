/*
 * Holds the event's readouts in memory and reaches the card reads kept in its store. CardDataImpl
 * appends items in the order they are added and searches them from the newest back.
 * CardReadListImpl keeps no rows: each request runs as a job through CallCards, which passes in
 * the CardStore and an error text and delivers the job's result in an output variable. Both
 * rebuild a readout from stored values with MakeReadout.
 */
#include "CardDataImpl.h"

#include "CardContext.h"

namespace kavro::client {

PhysicalCardDataPtr CardDataImpl::PhysicalCardData(const CardItemPtr& item) const {
    const auto* stored = dynamic_cast<const CardItemImpl*>(item.get());
    // A null item and one of another CardItem class both end here, as the cast gives null for
    // either.
    if (!stored)
        return nullptr;
    return MakeReadout(stored->Readout().values);
}

CardItemPtr CardDataImpl::ItemOf(const CardRecord& record) const {
    // The newest readout with the same values.
    const ReadoutValues wanted = ValuesOf(record);
    // Made once, ahead of the loop. Compared as text, punches have to agree in order, control code
    // and time.
    const QString wantedPunches = PunchesToText(wanted.punches);
    for (auto it = items_.crbegin(); it != items_.crend(); ++it) {
        const auto* stored = dynamic_cast<const CardItemImpl*>(it->get());
        if (!stored)
            continue;
        const ReadoutValues& values = stored->Readout().values;
        if (values.cardNumber == wanted.cardNumber && values.cardKind == wanted.cardKind &&
            PunchesToText(values.punches) == wantedPunches)
            return *it;
    }
    // A record without a match still gets an item carrying its values, but that item is not added
    // to items_.
    return std::make_shared<CardItemImpl>(StoredReadout{0, {}, 0, {}, wanted});
}

void CardDataImpl::Add(const QList<StoredReadout>& readouts, bool announce) {
    for (const StoredReadout& readout : readouts) {
        const CardItemPtr item = std::make_shared<CardItemImpl>(readout);
        // Appended before the signal, so a directly connected slot that calls ItemOf already finds
        // it.
        items_.append(item);
        if (announce)
            emit GotCard(item);
    }
}

void CardDataImpl::Clear() {
    items_.clear();
}

QList<CardReadEntryPtr> CardReadListImpl::Items() const {
    QList<CardReadEntryPtr> entries;
    QList<CardReadRow> rows;
    QString error;
    // When the call fails the caller gets an empty list and the error text goes no further.
    if (!CallCards<QList<CardReadRow>>(
            *context_,
            [](CardStore& store, QString* jobError) {
                QList<CardReadRow> read;
                store.ReadCardReads(&read, jobError);
                return read;
            },
            &rows, &error))
        return entries;
    for (const CardReadRow& row : rows)
        entries.append(std::make_shared<CardReadEntryImpl>(row));
    return entries;
}

void CardReadListImpl::Add(const QString& terminalName, const Kind0RecordPtr& record) {
    if (!record || !context_->CardLink().IsOpen()) {
        context_->CardReport(
            QStringLiteral("The readout cannot be registered while not connected."));
        return;
    }
    bool stored = false;
    QString error;
    // The job captures copies of the values and the terminal name, so it does not depend on the
    // record.
    const ReadoutValues values = ValuesOf(*record);
    if (!CallCards<bool>(
            *context_,
            [values, terminalName](CardStore& store, QString* jobError) {
                // An id of 0 means that nothing was stored; the && then keeps a card read from
                // being added for it.
                const qint64 id = store.StoreReadout(values, terminalName, jobError);
                return id != 0 && store.AddCardRead(terminalName, id, 1, jobError);
            },
            &stored, &error) ||
        !stored)
        context_->CardReport(QStringLiteral("The readout was not registered: %1").arg(error));
}

PhysicalCardDataPtr CardReadListImpl::PhysicalCardData(const CardReadEntryPtr& entry) const {
    const auto* row = dynamic_cast<const CardReadEntryImpl*>(entry.get());
    if (!row)
        return nullptr;
    std::optional<StoredReadout> readout;
    QString error;
    // The entry only names its readout by id, so the values take a second lookup. An id the store
    // does not find leaves the optional empty and gives nullptr.
    const qint64 id = row->Row().readout;
    if (!CallCards<std::optional<StoredReadout>>(
            *context_,
            [id](CardStore& store, QString* jobError) { return store.ReadReadout(id, jobError); },
            &readout, &error))
        return nullptr;
    return readout ? MakeReadout(readout->values) : nullptr;
}

} // namespace kavro::client
