#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro {

// One runner object of the event (a relay leg runner or a sprint runner).
class Runner {
public:
    virtual ~Runner() = default;
    virtual QString ObjectId() const = 0;
    virtual int RunnerNumber() const = 0;
    // The runner's name, or its number when it has none yet.
    virtual QString DisplayName() const = 0;
    virtual QString RunnerName() const = 0;
    virtual QString RunnerName2() const = 0;
    virtual QString ClubName() const = 0;
    virtual QString ClubName2() const = 0;
    virtual QString CountryName() const = 0;
    virtual QString CountryName2() const = 0;
    virtual int Age() const = 0;
    virtual int Sex() const = 0;
    virtual int CardNumber() const = 0;
    virtual QString CardMemo() const = 0;
    // The runner number formatted with a number picture such as "(000)".
    virtual QString RunnerNumberToString(const QString& picture) const = 0;
    // The relay team the runner runs for, or nullptr for a sprint runner.
    virtual RelayTeamPtr RelayTeam() const = 0;
    // The leg the runner runs for its relay team; 0 for a sprint runner.
    virtual int LegNumber() const = 0;
    virtual QString PhoneNumber() const = 0;
    virtual QString Memo() const = 0;
    // Date-time value (days since 1899-12-30); kNoDateTime when not set.
    virtual double ManualFinishTime() const = 0;

    // What lists written for other systems carry besides; a runner that
    // knows none of it gives the defaults.
    // The family and given names the name came with (from an IOF list);
    // empty for a name of one string (PersonNameOf gives the roles of any
    // name).
    virtual QString FamilyName() const { return {}; }
    virtual QString GivenName() const { return {}; }
    // The ids an IOF list gave the person (its first Person/Id) and the
    // runner's entry; empty when none.
    virtual QString PersonId() const { return {}; }
    virtual QString EntryId() const { return {}; }
    // The runner's start time in the event (date-time value); kNoDateTime
    // when not set.
    virtual double StartTime() const { return kNoDateTime; }
};

} // namespace kavro
