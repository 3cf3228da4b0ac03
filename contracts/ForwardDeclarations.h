#pragma once

#include <memory>

// The objects of the two outside libraries as the programs see them. Objects
// that belong to a client system (event system, data system, ...) are owned by
// it and handed out as plain pointers valid for the client system's lifetime;
// event data objects (runners, teams, readouts, results) are shared.
namespace kavro {

class ClientSystem;
class ConfigData;
class OperationLog;
class EventSystem;
class DataSystem;
class RelayTeams;
class ChangesData;
class EventInfo;
class Runner;
class RelayTeam;
class ExtraDataSystem;
class ExtraData;
class EventDefinition;
class ExtraDataFiles;
class CommandLineOptions;
class EntryFieldTable;
class CalcParameter;
class StartList;
class ResultList;

class CardData;
class CardItem;
class LocalData;
class CardReadList;
class CardReadEntry;
class CardReaderSystem;
class CardReaderChannel;
class CardRecord;
class Kind0Record;
class Kind1Record;
class PhysicalCardData;
class ScoreSystem;
class ScoreRunners;
class ScoreRunner;
class ScoreCardResult;
struct Punch;
struct FootReadout;

using RunnerPtr = std::shared_ptr<Runner>;
using RelayTeamPtr = std::shared_ptr<RelayTeam>;
using CardItemPtr = std::shared_ptr<CardItem>;
using CardReadEntryPtr = std::shared_ptr<CardReadEntry>;
using CardRecordPtr = std::shared_ptr<CardRecord>;
using Kind0RecordPtr = std::shared_ptr<Kind0Record>;
using Kind1RecordPtr = std::shared_ptr<Kind1Record>;
using PhysicalCardDataPtr = std::shared_ptr<PhysicalCardData>;
using ScoreRunnerPtr = std::shared_ptr<ScoreRunner>;
using CalcParameterPtr = std::shared_ptr<CalcParameter>;

// Absent-value markers of the client library.
inline constexpr double kNoDateTime = -1.0;     // a date-time value that is not set
inline constexpr float kNoNumber = -1000000.0f; // a single-precision value that is not set

} // namespace kavro
