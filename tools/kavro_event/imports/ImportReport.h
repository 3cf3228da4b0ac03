#pragma once

#include "imports/ImportBatch.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro::tool {

// What an import says besides its summary, one line each, in the order of
// the file: "skipped FILE:LINE: what: why" for what the event cannot hold,
// "updated FILE:LINE: ..." for a runner or relay team of the event that the
// file changes, "warning FILE:LINE: ..." for what the officials should look
// at (a card that another runner holds).
class ImportReport {
public:
    explicit ImportReport(const QString& path) : path_(path) {}

    void Skip(int line, const QString& what, const QString& why);
    void Warn(int line, const QString& message);
    // A runner of the event that a line of the file matched: a line when a
    // value changed, else only counted. `how` says how it was matched ("by
    // bib 12"), `note` is added at the end when not empty.
    void RunnerMatched(int line, const client::RunnerRow& before, const client::RunnerRow& after,
                       const QString& how, const QString& note = QString());
    void TeamMatched(int line, const client::TeamRow& before, const client::TeamRow& after,
                     const QString& how);
    // A runner the line added or updated, for the card check at the end.
    void Placed(int line, int runner) { placed_.append({line, runner}); }
    // One warning for each card of a placed runner that another runner
    // holds: runners of the event that the file leaves as they are, and
    // runners earlier in the file ("card N is also runner M's").
    void CheckCards(const ImportBatch& batch);

    const QStringList& Lines() const { return lines_; }
    int Skipped() const { return skipped_; }
    // "Matched in the event: 3 runners (1 updated, 2 unchanged) and ...";
    // empty when nothing matched.
    QString MatchSummary() const;

private:
    QString At(int line) const { return QStringLiteral("%1:%2").arg(path_).arg(line); }

    QString path_;
    QStringList lines_;
    int skipped_ = 0;
    int runnersUpdated_ = 0, runnersUnchanged_ = 0;
    int teamsUpdated_ = 0, teamsUnchanged_ = 0;
    QList<QPair<int, int>> placed_; // (line, runner) in file order
};

// A count with its noun: "1 runner", "3 runners".
QString Counted(qsizetype count, const char* one, const char* many);

} // namespace kavro::tool
