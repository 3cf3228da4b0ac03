#pragma once

#include "CardData.h"
#include "LocalData.h"
#include "store/CardStore.h"

namespace kavro::client {

class CardContext;

class CardItemImpl final : public CardItem {
public:
    explicit CardItemImpl(StoredReadout readout) : readout_(std::move(readout)) {}
    int ItemState() const override { return readout_.state; }
    const StoredReadout& Readout() const { return readout_; }

private:
    StoredReadout readout_;
};

// The readouts the event holds. The client system hands over those of the
// first load and then the new ones of every update; GotCard is raised for
// each new one, whichever workstation stored it.
class CardDataImpl final : public CardData {
    Q_OBJECT
public:
    using CardData::CardData;

    QList<CardItemPtr> Items() const override { return items_; }
    PhysicalCardDataPtr PhysicalCardData(const CardItemPtr& item) const override;
    CardItemPtr ItemOf(const CardRecord& record) const override;

    // Appends the readouts; with announce, raises GotCard for each.
    void Add(const QList<StoredReadout>& readouts, bool announce);
    void Clear();

private:
    QList<CardItemPtr> items_;
};

class CardReadEntryImpl final : public CardReadEntry {
public:
    explicit CardReadEntryImpl(CardReadRow row) : row_(std::move(row)) {}
    QString TerminalName() const override { return row_.terminal; }
    int State() const override { return row_.state; }
    const CardReadRow& Row() const { return row_; }

private:
    CardReadRow row_;
};

// The readouts that workstations registered, as the client last read them.
// Add stores the readout (once per key) and registers it for the terminal
// with state 1, without waiting; a failure is reported as a message.
class CardReadListImpl final : public CardReadList {
public:
    CardReadListImpl(CardContext* context, QObject* owner) : context_(context), owner_(owner) {}
    QList<CardReadEntryPtr> Items() const override { return entries_; }
    void Add(const QString& terminalName, const Kind0RecordPtr& record) override;
    PhysicalCardDataPtr PhysicalCardData(const CardReadEntryPtr& entry) const override;

    void Append(const QList<CardReadRow>& rows);
    void Clear() { entries_.clear(); }

private:
    CardContext* context_;
    QObject* owner_;
    QList<CardReadEntryPtr> entries_;
};

class LocalDataImpl final : public LocalData {
public:
    LocalDataImpl(CardContext* context, QObject* owner) : list_(context, owner) {}
    kavro::CardReadList* CardReadList() override { return &list_; }
    CardReadListImpl& List() { return list_; }

private:
    CardReadListImpl list_;
};

} // namespace kavro::client
