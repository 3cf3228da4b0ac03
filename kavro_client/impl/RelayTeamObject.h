#pragma once

#include "RelayTeam.h"
#include "store/StoreTypes.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kavro::client {

class RunnerObject;

// A relay team of the mirrored event: one place per leg, each holding its
// runner or nothing. Updated in place like the runners.
class RelayTeamObject final : public RelayTeam {
public:
    explicit RelayTeamObject(const TeamRow& row);

    void SetRow(const TeamRow& row);
    // Puts the runner on its leg (nullptr empties the place); legs outside
    // 1..MemberCount are ignored.
    void SetMember(int leg, const std::shared_ptr<RunnerObject>& runner);
    std::shared_ptr<RunnerObject> MemberObject(int leg) const;

    QString ObjectId() const override;
    int TeamNumber() const override { return number_; }
    QString TeamName() const override { return name_; }
    QString TeamNumberToString(const QString& picture) const override;
    int MemberCount() const override { return static_cast<int>(members_.size()); }
    RunnerPtr Member(int leg) const override;
    bool FlagA(const QString& fieldName) const override { return flagsA_.value(fieldName, false); }
    bool FlagB(const QString& fieldName) const override { return flagsB_.value(fieldName, false); }
    QString EntryId() const override { return entryId_; }

private:
    int number_ = 0;
    QString name_;
    QString entryId_;
    std::vector<std::shared_ptr<RunnerObject>> members_;
    QHash<QString, bool> flagsA_;
    QHash<QString, bool> flagsB_;
};

} // namespace kavro::client
