#pragma once

#include "CardData.h"
#include "CardReaderSystem.h"
#include "LocalData.h"

#include <functional>

// PLACEHOLDERS: the card side of the client library (readouts, read-out
// channels, the local readout list) is not built yet. These objects exist so
// that the client system can hand out what the contracts promise; they hold
// no readouts, store nothing, and say so through the client's message.
namespace kavro::client {

using MessageSink = std::function<void(const QString&)>;

class CardDataPlaceholder final : public CardData {
    Q_OBJECT
public:
    using CardData::CardData;
    QList<CardItemPtr> Items() const override { return {}; }
    PhysicalCardDataPtr PhysicalCardData(const CardItemPtr&) const override { return nullptr; }
};

class CardReadListPlaceholder final : public CardReadList {
public:
    explicit CardReadListPlaceholder(MessageSink report) : report_(std::move(report)) {}
    QList<CardReadEntryPtr> Items() const override { return {}; }
    void Add(const QString& terminalName, const Kind0RecordPtr& record) override;
    PhysicalCardDataPtr PhysicalCardData(const CardReadEntryPtr&) const override { return nullptr; }

private:
    MessageSink report_;
};

class LocalDataPlaceholder final : public LocalData {
public:
    explicit LocalDataPlaceholder(MessageSink report) : list_(std::move(report)) {}
    kavro::CardReadList* CardReadList() override { return &list_; }

private:
    CardReadListPlaceholder list_;
};

// Keeps the settings it is given; opening it only reports that reading
// cards is not available.
class CardReaderChannelPlaceholder final : public CardReaderChannel {
public:
    explicit CardReaderChannelPlaceholder(MessageSink report) : report_(std::move(report)) {}
    int Mode() const override { return mode_; }
    void SetMode(int mode) override { mode_ = mode; }
    int ReaderSubType() const override { return subType_; }
    void SetReaderSubType(int subType) override { subType_ = subType; }
    int PortNumber() const override { return port_; }
    void SetPortNumber(int port) override { port_ = port; }
    void Open() override;
    void Close() override {}
    bool IsOpen() const override { return false; }
    void ShowReadingCard(int) override {}
    void ProcessCardRecord(const CardRecordPtr& record) override;

private:
    MessageSink report_;
    int mode_ = 0;
    int subType_ = 0;
    int port_ = 0;
};

class CardReaderSystemPlaceholder final : public CardReaderSystem {
public:
    explicit CardReaderSystemPlaceholder(const MessageSink& report) : a_(report), b_(report) {}
    CardReaderChannel* ChannelA() override { return &a_; }
    CardReaderChannel* ChannelB() override { return &b_; }

private:
    CardReaderChannelPlaceholder a_;
    CardReaderChannelPlaceholder b_;
};

} // namespace kavro::client
