/*
 * Gathers the event name, the teams, the runners and the two lists of flag fields from the event
 * system and hands them to StartList::Build.
 */
#include "StartListModel.h"

#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "RelayTeams.h"

namespace kavro::controls {

QString NumberOrEmpty(int value) {
    return value > 0 ? QString::number(value) : QString();
}

StartList CollectStartList(kavro::EventSystem& eventSystem) {
    const QString eventName =
        eventSystem.EventInfo() ? eventSystem.EventInfo()->EventName() : QString();
    // Either pointer may be null; its part then goes into Build as empty lists, just as a missing
    // event info gives an empty name.
    kavro::RelayTeams* teams = eventSystem.RelayTeams();
    kavro::DataSystem* runners = eventSystem.DataSystem();
    return StartList::Build(eventName, teams ? teams->AllTeams() : QList<RelayTeamPtr>(),
                            runners ? runners->AllRunners() : QList<RunnerPtr>(),
                            teams ? teams->FlagFieldsA() : QStringList(),
                            teams ? teams->FlagFieldsB() : QStringList());
}

} // namespace kavro::controls
