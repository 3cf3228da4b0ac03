// The IOF XML 3.0 entry and start lists of kavro-event import-iof: the
// streaming reader, its refusals and the competitors and teams it gives.

#include "FuzzSupport.h"
#include "imports/IofEntryReader.h"

using namespace kavro;

namespace {

// A null string equals an empty one in Qt, so a text that was not given passes.
bool IsTrimmed(const QString& text) {
    return text == text.trimmed();
}

// Holds for individual entries and team members alike.
void CheckCompetitor(const tool::IofCompetitor& competitor) {
    fuzz::Require(competitor.line >= 1, "a competitor has a line");
    fuzz::Require(competitor.sex >= 0 && competitor.sex <= 2, "sex is 0, 1 or 2");
    fuzz::Require(competitor.leg >= 0 && competitor.legOrder >= 0, "legs are not negative");
    // Only names and birth year are tied to a person. A vacant place may still have a bib, card or
    // club, and a person may have empty names.
    fuzz::Require(competitor.hasPerson || (competitor.family.isEmpty() &&
                                           competitor.given.isEmpty() && competitor.birthYear == 0),
                  "a vacant place has no person's data");
    fuzz::Require(IsTrimmed(competitor.family) && IsTrimmed(competitor.given) &&
                      IsTrimmed(competitor.bib) && IsTrimmed(competitor.card) &&
                      IsTrimmed(competitor.club),
                  "texts are trimmed");
    // Having no start time is allowed; one that is given has to be valid.
    fuzz::Require(!competitor.startTime || competitor.startTime->isValid(),
                  "a start time is valid");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QByteArray bytes = fuzz::Bytes(data, size);
    tool::IofEntryReader reader;
    const tool::IofRead result = reader.Read(bytes);
    if (result != tool::IofRead::kOk) {
        const QString& error = reader.Error();
        fuzz::Require(!error.isEmpty() && !error.contains(u'\n'), "a refusal is one line");
        // Takes the text before the first ": " as the line number, so "12: text" gives 12. toInt
        // gives 0 for text that is not a number, so a message without a line fails as well.
        fuzz::Require(error.section(QStringLiteral(": "), 0, 0).toInt() >= 1,
                      "a refusal names its line");
        return 0;
    }
    fuzz::Require(reader.Error().isEmpty(), "a file read has no error");
    const tool::IofEntries& entries = reader.Entries();
    // A leg count of 0 must not be stored for a class.
    for (const int legs : entries.classLegs)
        fuzz::Require(legs > 0, "a class declares legs");
    for (const tool::IofCompetitor& competitor : entries.individuals)
        CheckCompetitor(competitor);
    for (const tool::IofTeam& team : entries.teams) {
        // The members are checked one by one below, and a team without members is accepted.
        fuzz::Require(team.line >= 1, "a team has a line");
        for (const tool::IofCompetitor& member : team.members)
            CheckCompetitor(member);
    }
    // A new reader, so nothing kept from the first read can affect the second. The result and the
    // numbers of individuals and teams are compared, not their contents.
    tool::IofEntryReader again;
    fuzz::Require(again.Read(bytes) == result &&
                      again.Entries().individuals.size() == entries.individuals.size() &&
                      again.Entries().teams.size() == entries.teams.size(),
                  "reading is repeatable");
    return 0;
}
