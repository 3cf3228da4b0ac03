#pragma once

#include "DataSystem.h"
#include "RelayTeams.h"
#include "store/StoreTypes.h"

#include <QMap>
#include <QMultiHash>

#include <functional>
#include <memory>

namespace kavro::client {

class RunnerObject;
class RelayTeamObject;

// The event's runners and relay teams as this client holds them in memory.
// Change sets from the store are applied in place: an object handed out once
// stays the same object and shows the new values.
class EventMirror final : public DataSystem, public RelayTeams {
public:
    EventMirror();
    ~EventMirror() override;

    void Apply(const ChangeSet& changes);
    void Clear();
    bool IsEmpty() const { return runners_.isEmpty() && teams_.isEmpty(); }
    // Takes over the runners, teams and flag field lists of a mirror built
    // elsewhere (on a store thread, from a whole event) into this empty one,
    // without copying them.
    void TakeOver(EventMirror&& built);
    // Where CalcParameter comes from (the card side of the event).
    void SetCalcParameterSource(std::function<CalcParameterPtr()> source) {
        calcSource_ = std::move(source);
    }

    // DataSystem
    RunnerPtr Runner(const QString& key) const override;
    QList<RunnerPtr> RunnersByCardNumber(int cardNumber) const override;
    CalcParameterPtr CalcParameter() const override;
    QList<RunnerPtr> AllRunners() const override;

    // RelayTeams
    RelayTeamPtr RelayTeam(const QString& key) const override;
    QStringList FlagFieldsA() const override { return flagFieldsA_; }
    QStringList FlagFieldsB() const override { return flagFieldsB_; }
    QList<RelayTeamPtr> AllTeams() const override;

private:
    void ApplyTeam(const TeamRow& row);
    void ApplyRunner(const RunnerRow& row);

    QMap<int, std::shared_ptr<RunnerObject>> runners_;
    QMap<int, std::shared_ptr<RelayTeamObject>> teams_;
    QMultiHash<int, int> runnersByCard_; // card number -> runner number
    QStringList flagFieldsA_;
    QStringList flagFieldsB_;
    std::function<CalcParameterPtr()> calcSource_;
};

} // namespace kavro::client
