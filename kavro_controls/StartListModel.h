#pragma once

#include "ForwardDeclarations.h"
#include "StartList.h"

namespace kavro::controls {

// The controls print and export the client library's start list: relay teams
// with one place per leg, then the sprint (individual) runners, each part by
// number.
using StartList = kavro::StartList;
using StartListTeam = kavro::StartListTeam;
using StartListLeg = kavro::StartListLeg;
using StartListRunner = kavro::StartListRunner;

// A number as text, or "" for 0 and less (no number, no card).
QString NumberOrEmpty(int value);

// Reads the start list from the mirrored event: every relay team with one
// place per leg, and every runner that runs for no relay team.
StartList CollectStartList(kavro::EventSystem& eventSystem);

} // namespace kavro::controls
