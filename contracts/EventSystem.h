#pragma once

#include "ForwardDeclarations.h"

#include <QObject>

namespace kavro {

// The mirrored event. FinishInitData follows every (re)load of the event;
// FinishRefreshEvent ends every batch of change records.
class EventSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~EventSystem() override = default;

    virtual kavro::DataSystem* DataSystem() = 0;
    virtual kavro::RelayTeams* RelayTeams() = 0;
    virtual kavro::ChangesData* ChangesData() = 0;
    virtual kavro::EventInfo* EventInfo() = 0;
    virtual kavro::CardData* CardData() = 0;

signals:
    void FinishInitData();
    void FinishRefreshEvent();
};

} // namespace kavro
