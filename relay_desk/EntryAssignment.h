#pragma once

#include <QString>

namespace kavro {

class clsEntryItem;
class DataSystem;
class RelayTeam;
class Runner;

// A relay team as "[05] North": its number through the picture "[00]", a
// space and its name.
QString TeamLabel(const RelayTeam& team);
// A runner as "(012) Sato": its number through the picture "(000)", a space
// and its display name.
QString RunnerLabel(const Runner& runner);

// What an entry is assigned to, as the use-list window shows it: for each of
// its related ids in order, the cancel label for the cancel marker, the relay
// team ("[05] North") of a relay runner, or the runner itself ("(012) Sato")
// of a sprint runner, joined by " ,  "; ids the runner list does not know add
// nothing. The text is trimmed of blanks at both ends.
QString EntryAssignmentText(const clsEntryItem& entry, const DataSystem* runnerList);

} // namespace kavro
