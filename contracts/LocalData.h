#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>

namespace kavro {

// One readout registered by a workstation.
class CardReadEntry {
public:
    virtual ~CardReadEntry() = default;
    virtual QString TerminalName() const = 0;
    // 1, 2 and 3 mark registered readouts that hold data.
    virtual int State() const = 0;
};

class CardReadList {
public:
    virtual ~CardReadList() = default;
    virtual QList<CardReadEntryPtr> Items() const = 0;
    virtual void Add(const QString& terminalName, const Kind0RecordPtr& record) = 0;
    virtual PhysicalCardDataPtr PhysicalCardData(const CardReadEntryPtr& entry) const = 0;
};

class LocalData {
public:
    virtual ~LocalData() = default;
    virtual kavro::CardReadList* CardReadList() = 0;
};

} // namespace kavro
