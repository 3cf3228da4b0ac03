#pragma once

#include "Runner.h"
#include "store/StoreTypes.h"

#include <memory>

namespace kavro::client {

class RelayTeamObject;

// A runner of the mirrored event. The object stays the same for the whole
// connection; commits of any client update its values in place.
class RunnerObject final : public Runner {
public:
    explicit RunnerObject(const RunnerRow& row);

    const RunnerRow& Row() const { return row_; }
    void SetRow(const RunnerRow& row);
    void SetTeam(const std::shared_ptr<RelayTeamObject>& team) { team_ = team; }

    QString ObjectId() const override;
    int RunnerNumber() const override { return row_.number; }
    QString DisplayName() const override;
    QString RunnerName() const override { return row_.name1; }
    QString RunnerName2() const override { return row_.name2; }
    QString ClubName() const override { return row_.club1; }
    QString ClubName2() const override { return row_.club2; }
    QString CountryName() const override { return row_.country1; }
    QString CountryName2() const override { return row_.country2; }
    int Age() const override { return row_.age; }
    int Sex() const override { return row_.sex; }
    int CardNumber() const override { return row_.cardNumber; }
    QString CardMemo() const override { return row_.cardMemo; }
    QString RunnerNumberToString(const QString& picture) const override;
    RelayTeamPtr RelayTeam() const override;
    int LegNumber() const override { return row_.teamNumber > 0 ? row_.leg : 0; }
    QString PhoneNumber() const override { return row_.phone; }
    QString Memo() const override { return row_.memo; }
    double ManualFinishTime() const override { return row_.manualFinishTime; }
    QString FamilyName() const override { return row_.familyName; }
    QString GivenName() const override { return row_.givenName; }
    QString PersonId() const override { return row_.personId; }
    QString EntryId() const override { return row_.entryId; }
    double StartTime() const override { return row_.startTime; }

private:
    RunnerRow row_;
    QString objectId_;                    // made once: the desks ask for it at every record
    std::weak_ptr<RelayTeamObject> team_; // the team owns its members, not the other way round
};

} // namespace kavro::client
