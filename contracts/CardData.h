#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QObject>
#include <QString>

namespace kavro {

// One stored readout of the event.
class CardItem {
public:
    virtual ~CardItem() = default;
    // 0 for a valid readout.
    virtual int ItemState() const = 0;
};

// The readouts the event holds. GotCard is raised when any workstation stores one.
class CardData : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CardData() override = default;

    virtual QList<CardItemPtr> Items() const = 0;
    // The readout of an item, or nullptr when it holds none.
    virtual PhysicalCardDataPtr PhysicalCardData(const CardItemPtr& item) const = 0;
    // The item of a readout as the event stored it: the newest stored readout
    // of the same card kind, card number and punches; else an item holding
    // the readout, not stored (yet).
    virtual CardItemPtr ItemOf(const CardRecord& record) const = 0;

signals:
    void GotCard(const kavro::CardItemPtr& item);
};

} // namespace kavro
