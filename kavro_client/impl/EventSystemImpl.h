/*
 * Bundles the parts of one client's event (mirror, change sets, event info, cards) behind the
 * public EventSystem interface. Users of the interface get base-class pointers, while the client
 * side works on the same objects through the concrete references. The parts are held by value, so
 * these pointers and references last exactly as long as the EventSystemImpl and must not be
 * deleted by callers.
 */
#pragma once

#include "EventInfo.h"
#include "EventSystem.h"
#include "impl/CardDataImpl.h"
#include "impl/ChangesDataImpl.h"
#include "sync/EventMirror.h"

namespace kavro::client {

class ClientSession;

class EventInfoImpl final : public EventInfo {
public:
    QString EventName() const override { return eventName_; }
    QString TerminalName() const override { return terminal_; }
    void SetEventName(const QString& name) { eventName_ = name; }
    void SetTerminalName(const QString& name) { terminal_ = name; }

private:
    QString eventName_;
    QString terminal_;
};

// The mirrored event of one client system. The client system drives it: it
// applies change sets to the mirror and raises FinishInitData and
// FinishRefreshEvent (RaiseFinishInitData, RaiseFinishRefresh).
class EventSystemImpl final : public EventSystem {
    Q_OBJECT
public:
    explicit EventSystemImpl(ClientSession* session, QObject* parent = nullptr);

    // Data system and relay teams are two interfaces of the one mirror, so both show the same
    // state.
    kavro::DataSystem* DataSystem() override { return &mirror_; }
    kavro::RelayTeams* RelayTeams() override { return &mirror_; }
    kavro::ChangesData* ChangesData() override { return &changes_; }
    kavro::EventInfo* EventInfo() override { return &info_; }
    kavro::CardData* CardData() override { return &cards_; }

    EventMirror& Mirror() { return mirror_; }
    ChangesDataImpl& Changes() { return changes_; }
    const ChangesDataImpl& Changes() const { return changes_; }
    EventInfoImpl& Info() { return info_; }
    CardDataImpl& Cards() { return cards_; }
    QList<CardItemPtr> CardItems() const { return cards_.Items(); }

    // Lets code outside the class emit the inherited signal.
    void RaiseFinishInitData() { emit FinishInitData(); }
    void RaiseFinishRefresh() { emit FinishRefreshEvent(); }

private:
    EventMirror mirror_;
    ChangesDataImpl changes_;
    EventInfoImpl info_;
    CardDataImpl cards_;
};

} // namespace kavro::client
