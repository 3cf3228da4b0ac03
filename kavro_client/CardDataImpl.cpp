#include "CardDataImpl.h"

#include "CardContext.h"

namespace kavro::client {

PhysicalCardDataPtr CardDataImpl::PhysicalCardData(const CardItemPtr& item) const {
    const auto* stored = dynamic_cast<const CardItemImpl*>(item.get());
    if (!stored)
        return nullptr;
    return MakeReadout(stored->Readout().values);
}

bool CardDataImpl::Reset(CardStore* store, QString* error) {
    Clear();
    return !store || ReadNew(*store, false, error);
}

bool CardDataImpl::Refresh(CardStore& store, QString* error) {
    return ReadNew(store, true, error);
}

bool CardDataImpl::ReadNew(CardStore& store, bool announce, QString* error) {
    QList<StoredReadout> readouts;
    if (!store.ReadReadouts(lastId_, &readouts, error))
        return false;
    for (const StoredReadout& readout : readouts) {
        lastId_ = readout.id;
        const CardItemPtr item = std::make_shared<CardItemImpl>(readout);
        items_.append(item);
        if (announce)
            emit GotCard(item);
    }
    return true;
}

void CardDataImpl::Clear() {
    items_.clear();
    lastId_ = 0;
}

QList<CardReadEntryPtr> CardReadListImpl::Items() const {
    QList<CardReadEntryPtr> entries;
    CardStore* store = context_->Cards();
    QList<CardReadRow> rows;
    QString error;
    if (!store || !store->ReadCardReads(&rows, &error))
        return entries;
    for (const CardReadRow& row : rows)
        entries.append(std::make_shared<CardReadEntryImpl>(row));
    return entries;
}

void CardReadListImpl::Add(const QString& terminalName, const Kind0RecordPtr& record) {
    CardStore* store = context_->Cards();
    if (!store || !record) {
        context_->CardReport(
            QStringLiteral("The readout cannot be registered while not connected."));
        return;
    }
    QString error;
    const qint64 id = store->StoreReadout(ValuesOf(*record), terminalName, &error);
    if (id == 0 || !store->AddCardRead(terminalName, id, 1, &error))
        context_->CardReport(QStringLiteral("The readout was not registered: %1").arg(error));
}

PhysicalCardDataPtr CardReadListImpl::PhysicalCardData(const CardReadEntryPtr& entry) const {
    const auto* row = dynamic_cast<const CardReadEntryImpl*>(entry.get());
    CardStore* store = context_->Cards();
    if (!row || !store)
        return nullptr;
    QString error;
    const auto readout = store->ReadReadout(row->Row().readout, &error);
    return readout ? MakeReadout(readout->values) : nullptr;
}

} // namespace kavro::client
