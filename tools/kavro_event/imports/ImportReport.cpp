/*
 * Collects the lines and counts of an import's report. Skip, Warn, RunnerMatched and TeamMatched
 * append to one shared list, so lines stand in the order of the calls; an unchanged runner or team
 * adds only to a count. CheckCards works from the runners that Placed recorded, so it has to come
 * after the last of them, and its warnings follow the lines already there. MatchSummary reads
 * nothing but the counts.
 */
#include "imports/ImportReport.h"

#include <QHash>

namespace kavro::tool {

// Only 1 takes the singular: a count of 0 gives "0 runners".
QString Counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

namespace {

// The leading space belongs to the name, so a runner without one reads "runner 12 (by bib 12)",
// with no empty quotes or double space.
QString Quoted(const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text);
}

// The names of the values that differ between two rows of a runner ("name",
// "club", "card", "start", "leg", ...).
QStringList ChangedRunnerValues(const client::RunnerRow& before, const client::RunnerRow& after) {
    QStringList changed;
    const auto note = [&changed](bool differs, const char* what) {
        if (differs)
            changed.append(QString::fromLatin1(what));
    };
    // Fields that make up one value share a label: a new family name and a new given name together
    // say "name" once.
    note(before.name1 != after.name1 || before.familyName != after.familyName ||
             before.givenName != after.givenName,
         "name");
    note(before.name2 != after.name2, "second name");
    note(before.club1 != after.club1 || before.club2 != after.club2, "club");
    note(before.country1 != after.country1 || before.country2 != after.country2, "country");
    note(before.sex != after.sex, "sex");
    note(before.age != after.age, "age");
    note(before.cardNumber != after.cardNumber || before.cardMemo != after.cardMemo, "card");
    note(before.phone != after.phone, "phone");
    note(before.memo != after.memo, "memo");
    // The label goes by the new row: a move from team 3 to team 4 says "leg", a move from team 3
    // to team 0 says "no longer on a relay team".
    note(before.teamNumber != after.teamNumber || before.leg != after.leg,
         after.teamNumber > 0 ? "leg" : "no longer on a relay team");
    note(before.personId != after.personId, "Person Id");
    note(before.entryId != after.entryId, "entry id");
    note(before.startTime != after.startTime, "start");
    return changed;
}

} // namespace

void ImportReport::Skip(int line, const QString& what, const QString& why) {
    // The three texts go in with one arg call, so a "%1" inside a text from the file is not taken
    // for a place to fill.
    lines_.append(QStringLiteral("skipped %1: %2: %3").arg(At(line), what, why));
    ++skipped_;
}

void ImportReport::Warn(int line, const QString& message) {
    lines_.append(QStringLiteral("warning %1: %2").arg(At(line), message));
}

void ImportReport::RunnerMatched(int line, const client::RunnerRow& before,
                                 const client::RunnerRow& after, const QString& how,
                                 const QString& note) {
    const QStringList changed = ChangedRunnerValues(before, after);
    // A note alone is enough for a line: the runner then counts as updated and the line says
    // "nothing changed", followed by the note.
    if (changed.isEmpty() && note.isEmpty()) {
        ++runnersUnchanged_;
        return;
    }
    ++runnersUpdated_;
    QString text = QStringLiteral("updated %1: runner %2%3 (%4): %5")
                       .arg(At(line))
                       .arg(after.number)
                       .arg(Quoted(after.name1), how,
                            changed.isEmpty() ? QStringLiteral("nothing changed")
                                              : changed.join(QStringLiteral(", ")));
    if (!note.isEmpty())
        text += QStringLiteral("; ") + note;
    lines_.append(text);
}

void ImportReport::TeamMatched(int line, const client::TeamRow& before,
                               const client::TeamRow& after, const QString& how) {
    QStringList changed;
    if (before.name != after.name)
        changed.append(QStringLiteral("name"));
    // Names the new number: a change from 3 legs to 4 says "4 legs".
    if (before.legs != after.legs)
        changed.append(QStringLiteral("%1 legs").arg(after.legs));
    if (before.entryId != after.entryId)
        changed.append(QStringLiteral("entry id"));
    if (changed.isEmpty()) {
        ++teamsUnchanged_;
        return;
    }
    ++teamsUpdated_;
    lines_.append(QStringLiteral("updated %1: relay team %2%3 (%4): %5")
                      .arg(At(line))
                      .arg(after.number)
                      .arg(Quoted(after.name), how, changed.join(QStringLiteral(", "))));
}

void ImportReport::CheckCards(const ImportBatch& batch) {
    QHash<int, int> lineOf; // the first line of each placed runner
    for (const auto& [line, runner] : placed_) {
        if (!lineOf.contains(runner))
            lineOf.insert(runner, line);
    }
    for (const auto& [line, runner] : placed_) {
        const client::RunnerRow* row = batch.Runner(runner);
        // A runner without a row in the batch, or without a card number above 0, has no card to
        // compare.
        if (!row || row->cardNumber <= 0)
            continue;
        for (const int other : batch.CardHolders(row->cardNumber, runner)) {
            // A card twice in the file is said once, on the later line.
            if (lineOf.contains(other) && lineOf.value(other) > line)
                continue;
            Warn(line,
                 QStringLiteral("card %1 is also runner %2's").arg(row->cardNumber).arg(other));
        }
    }
}

QString ImportReport::MatchSummary() const {
    const int runners = runnersUpdated_ + runnersUnchanged_;
    const int teams = teamsUpdated_ + teamsUnchanged_;
    if (runners == 0 && teams == 0)
        return QString();
    QStringList parts;
    if (runners > 0)
        parts.append(QStringLiteral("%1 (%2 updated, %3 unchanged)")
                         .arg(Counted(runners, "runner", "runners"))
                         .arg(runnersUpdated_)
                         .arg(runnersUnchanged_));
    if (teams > 0)
        parts.append(QStringLiteral("%1 (%2 updated, %3 unchanged)")
                         .arg(Counted(teams, "relay team", "relay teams"))
                         .arg(teamsUpdated_)
                         .arg(teamsUnchanged_));
    return QStringLiteral("Matched in the event: %1").arg(parts.join(QStringLiteral(" and ")));
}

} // namespace kavro::tool
