// import-runners and import-teams: add runners and relay teams from CSV files.
// A file is imported whole or not at all; the first bad line is reported with
// its line number.

#include "CsvFile.h"
#include "ToolSupport.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace kavro::tool {

namespace {

const QStringList kRunnerColumns = {
    QStringLiteral("number"),   QStringLiteral("name1"),     QStringLiteral("name2"),
    QStringLiteral("club1"),    QStringLiteral("club2"),     QStringLiteral("country1"),
    QStringLiteral("country2"), QStringLiteral("age"),       QStringLiteral("sex"),
    QStringLiteral("card"),     QStringLiteral("card_memo"), QStringLiteral("phone"),
    QStringLiteral("memo"),     QStringLiteral("team"),      QStringLiteral("leg")};

constexpr int kMaxLegs = 99;

// What the event already holds, for checking a file before anything is written.
struct EventIndex {
    QSet<int> runners;
    QHash<int, int> teamLegs;     // team number -> legs
    QSet<QPair<int, int>> places; // (team, leg) holding a runner
};

bool ReadIndex(client::EventStore& store, EventIndex* index, QString* error) {
    client::ChangeSet all;
    if (!store.ReadChanges(client::StoreMarks(), &all, error))
        return false;
    for (const client::TeamRow& team : all.teams)
        index->teamLegs.insert(team.number, team.legs);
    for (const client::RunnerRow& runner : all.runners) {
        index->runners.insert(runner.number);
        if (runner.teamNumber > 0)
            index->places.insert({runner.teamNumber, runner.leg});
    }
    return true;
}

// One data line with the file's headings.
class Row {
public:
    Row(const QString& path, const CsvLine& line, const QHash<QString, int>& columns)
        : path_(path), line_(line), columns_(columns) {}

    QString Text(const QString& column) const {
        const int index = columns_.value(column, -1);
        return index >= 0 ? line_.fields.value(index) : QString();
    }
    // A whole number in [min, max]; an empty field gives `empty` when it has one.
    std::optional<int> Number(const QString& column, int min, int max, std::optional<int> empty,
                              QString* error) const {
        const QString text = Text(column);
        if (text.isEmpty() && empty)
            return empty;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < min || value > max) {
            *error = Where(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                               .arg(column)
                               .arg(min)
                               .arg(max)
                               .arg(text));
            return std::nullopt;
        }
        return value;
    }
    QString Where(const QString& message) const {
        return QStringLiteral("%1:%2: %3").arg(path_).arg(line_.lineNumber).arg(message);
    }

private:
    const QString& path_;
    const CsvLine& line_;
    const QHash<QString, int>& columns_;
};

// Checks the heading line, which it takes off the file's lines; every column
// must be known and the required ones present.
bool ReadHeadings(const QString& path, const std::function<bool(const QString&)>& known,
                  const QStringList& required, QList<CsvLine>* lines, QHash<QString, int>* columns,
                  QString* error) {
    if (lines->isEmpty()) {
        *error = QStringLiteral("%1: the file is empty; it needs a heading line").arg(path);
        return false;
    }
    const CsvLine heading = lines->takeFirst();
    for (qsizetype i = 0; i < heading.fields.size(); ++i) {
        const QString name = heading.fields[i].toLower();
        if (!known(name)) {
            *error = QStringLiteral("%1:%2: unknown column \"%3\"")
                         .arg(path)
                         .arg(heading.lineNumber)
                         .arg(heading.fields[i]);
            return false;
        }
        if (columns->contains(name)) {
            *error = QStringLiteral("%1:%2: the column \"%3\" appears twice")
                         .arg(path)
                         .arg(heading.lineNumber)
                         .arg(name);
            return false;
        }
        columns->insert(name, static_cast<int>(i));
    }
    for (const QString& name : required) {
        if (!columns->contains(name)) {
            *error = QStringLiteral("%1:%2: the column \"%3\" is missing")
                         .arg(path)
                         .arg(heading.lineNumber)
                         .arg(name);
            return false;
        }
    }
    for (const CsvLine& line : *lines) {
        if (line.fields.size() > heading.fields.size()) {
            *error = QStringLiteral("%1:%2: %3 fields but only %4 headings")
                         .arg(path)
                         .arg(line.lineNumber)
                         .arg(line.fields.size())
                         .arg(heading.fields.size());
            return false;
        }
    }
    return true;
}

std::optional<int> SexCode(const Row& row, QString* error) {
    const QString text = row.Text(QStringLiteral("sex")).toUpper();
    if (text.isEmpty() || text == u"0")
        return 0;
    if (text == u"1" || text == u"M")
        return 1;
    if (text == u"2" || text == u"F" || text == u"W")
        return 2;
    *error =
        row.Where(QStringLiteral("sex must be empty, 0, 1, 2, M, F or W, not \"%1\"").arg(text));
    return std::nullopt;
}

bool RunnerFromRow(const Row& row, client::RunnerRow* runner, QString* error) {
    const auto number = row.Number(QStringLiteral("number"), 1, 2147483647, std::nullopt, error);
    const auto age = number ? row.Number(QStringLiteral("age"), 0, 999, 0, error) : std::nullopt;
    const auto sex = age ? SexCode(row, error) : std::nullopt;
    const auto card =
        sex ? row.Number(QStringLiteral("card"), 0, 2147483647, 0, error) : std::nullopt;
    const auto team =
        card ? row.Number(QStringLiteral("team"), 1, 2147483647, 0, error) : std::nullopt;
    const auto leg = team ? row.Number(QStringLiteral("leg"), 1, kMaxLegs, 0, error) : std::nullopt;
    if (!leg)
        return false;
    if ((*team == 0) != (*leg == 0)) {
        *error = row.Where(QStringLiteral("team and leg go together: give both or neither"));
        return false;
    }
    *runner = client::RunnerRow{*number,
                                row.Text(QStringLiteral("name1")),
                                row.Text(QStringLiteral("name2")),
                                row.Text(QStringLiteral("club1")),
                                row.Text(QStringLiteral("club2")),
                                row.Text(QStringLiteral("country1")),
                                row.Text(QStringLiteral("country2")),
                                *age,
                                *sex,
                                *card,
                                row.Text(QStringLiteral("card_memo")),
                                row.Text(QStringLiteral("phone")),
                                row.Text(QStringLiteral("memo")),
                                *team,
                                *leg,
                                client::kNoFinishTime};
    return true;
}

// An import's file (checked for its columns), its open event and what that
// event already holds.
struct ImportInput {
    QString path;
    QString encoding;
    QList<CsvLine> lines;
    QHash<QString, int> columns;
    std::unique_ptr<client::EventStore> store;
    EventIndex index;
};

// Reads "EVENT FILE.csv" from the words, the file and the event; the exit
// code when any of it fails.
std::optional<int> PrepareImport(const QStringList& words, const QString& usage,
                                 const std::function<bool(const QString&)>& known,
                                 const QStringList& required, ImportInput* input) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 2, 2, &args, &error))
        return UsageFail(usage, error);
    input->path = args.positional[1];
    CsvFile file;
    switch (ReadCsvFile(input->path, &file, &error)) {
    case CsvRead::kUnreadable:
        return Fail(kExitUsage, error);
    case CsvRead::kInvalid:
        return Fail(kExitFailed, error);
    case CsvRead::kOk:
        break;
    }
    input->lines = std::move(file.lines);
    input->encoding = file.encoding;
    if (!ReadHeadings(input->path, known, required, &input->lines, &input->columns, &error))
        return Fail(kExitFailed, error);
    input->store = OpenEventOrFail(args.positional[0], EventAccess::Write);
    if (!input->store)
        return OpenEventExitCode(args.positional[0]);
    if (!ReadIndex(*input->store, &input->index, &error))
        return Fail(kExitFailed, error);
    return std::nullopt;
}

// A file read in a code page rather than Unicode says so after the summary,
// so that a wrong guess is seen at once.
QString EncodingNote(const QString& encoding) {
    if (encoding.startsWith(QStringLiteral("UTF-")))
        return QString();
    return QStringLiteral(" (the file was read as %1)").arg(encoding);
}

int ImportRunners(const QStringList& words) {
    ImportInput input;
    if (const auto failed = PrepareImport(
            words, QStringLiteral("import-runners EVENT FILE.csv"),
            [](const QString& name) { return kRunnerColumns.contains(name); },
            {QStringLiteral("number")}, &input))
        return *failed;
    QString error;

    QList<client::RunnerRow> runners;
    for (const CsvLine& line : input.lines) {
        const Row row(input.path, line, input.columns);
        client::RunnerRow runner;
        if (!RunnerFromRow(row, &runner, &error))
            return Fail(kExitFailed, error);
        if (input.index.runners.contains(runner.number))
            return Fail(kExitFailed, row.Where(QStringLiteral("runner %1 is already in the event "
                                                              "or earlier in the file")
                                                   .arg(runner.number)));
        if (runner.teamNumber > 0) {
            if (!input.index.teamLegs.contains(runner.teamNumber))
                return Fail(kExitFailed,
                            row.Where(QStringLiteral("relay team %1 is not in the event")
                                          .arg(runner.teamNumber)));
            if (runner.leg > input.index.teamLegs.value(runner.teamNumber))
                return Fail(kExitFailed,
                            row.Where(QStringLiteral("relay team %1 has only %2 legs")
                                          .arg(runner.teamNumber)
                                          .arg(input.index.teamLegs.value(runner.teamNumber))));
            if (input.index.places.contains({runner.teamNumber, runner.leg}))
                return Fail(kExitFailed, row.Where(QStringLiteral("leg %1 of relay team %2 already "
                                                                  "has a runner")
                                                       .arg(runner.leg)
                                                       .arg(runner.teamNumber)));
            input.index.places.insert({runner.teamNumber, runner.leg});
        }
        input.index.runners.insert(runner.number);
        runners.append(runner);
    }
    if (!input.store->Import({}, runners, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Imported %1 runners into %2%3")
              .arg(runners.size())
              .arg(input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

bool IsTeamColumn(const QString& name) {
    if (name == u"number" || name == u"name" || name == u"legs")
        return true;
    if (!name.startsWith(QStringLiteral("leg")))
        return false;
    bool ok = false;
    const int leg = name.mid(3).toInt(&ok);
    return ok && leg >= 1 && leg <= kMaxLegs && name == QStringLiteral("leg%1").arg(leg);
}

int ImportTeams(const QStringList& words) {
    ImportInput input;
    if (const auto failed =
            PrepareImport(words, QStringLiteral("import-teams EVENT FILE.csv"), IsTeamColumn,
                          {QStringLiteral("number"), QStringLiteral("legs")}, &input))
        return *failed;
    QString error;

    QList<client::TeamRow> teams;
    QList<client::RunnerRow> runners;
    for (const CsvLine& line : input.lines) {
        const Row row(input.path, line, input.columns);
        const auto number =
            row.Number(QStringLiteral("number"), 1, 2147483647, std::nullopt, &error);
        const auto legs =
            number ? row.Number(QStringLiteral("legs"), 1, kMaxLegs, std::nullopt, &error)
                   : std::nullopt;
        if (!legs)
            return Fail(kExitFailed, error);
        if (input.index.teamLegs.contains(*number))
            return Fail(kExitFailed,
                        row.Where(QStringLiteral("relay team %1 is already in the event "
                                                 "or earlier in the file")
                                      .arg(*number)));
        input.index.teamLegs.insert(*number, *legs);
        teams.append(client::TeamRow{*number, row.Text(QStringLiteral("name")), *legs, {}, {}});
        for (int leg = 1; leg <= kMaxLegs; ++leg) {
            const QString column = QStringLiteral("leg%1").arg(leg);
            const auto runner = row.Number(column, 1, 2147483647, 0, &error);
            if (!runner)
                return Fail(kExitFailed, error);
            if (*runner == 0)
                continue;
            if (leg > *legs)
                return Fail(kExitFailed, row.Where(QStringLiteral("%1 names a runner but the team "
                                                                  "has %2 legs")
                                                       .arg(column)
                                                       .arg(*legs)));
            if (input.index.runners.contains(*runner))
                return Fail(kExitFailed, row.Where(QStringLiteral("runner %1 is already in the "
                                                                  "event or earlier in the file")
                                                       .arg(*runner)));
            input.index.runners.insert(*runner);
            client::RunnerRow place;
            place.number = *runner;
            place.teamNumber = *number;
            place.leg = leg;
            runners.append(place);
        }
    }
    if (!input.store->Import(teams, runners, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Imported %1 relay teams with %2 runners into %3%4")
              .arg(teams.size())
              .arg(runners.size())
              .arg(input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

} // namespace

QList<Command> ImportCommands() {
    return {
        {QStringLiteral("import-runners"), QStringLiteral("import-runners EVENT FILE.csv"),
         QStringLiteral("add runners from a CSV file"),
         QStringLiteral(
             "The first line names the columns, in any order (letter case ignored):\n"
             "  number (required), name1, name2, club1, club2, country1, country2, age,\n"
             "  sex (empty, 0, 1/M, 2/F/W), card, card_memo, phone, memo, team, leg\n"
             "team and leg place the runner on a leg of a relay team already in the event;\n"
             "without them the runner is a sprint (individual) runner. A runner number already\n"
             "in the event is an error. Fields may be quoted (\"Smith, Jr.\").\n"
             "The file is imported whole or not at all: the first bad line is reported as\n"
             "FILE:LINE: reason. Without a byte-order mark the text must read cleanly as\n"
             "KAVRO_ANSI_CODEPAGE, or else as UTF-8, CP932 or windows-1252 (the first that does)."),
         ImportRunners},
        {QStringLiteral("import-teams"), QStringLiteral("import-teams EVENT FILE.csv"),
         QStringLiteral("add relay teams (and their leg runners) from a CSV file"),
         QStringLiteral(
             "Columns: number (required), name, legs (required, 1 to 99), leg1 ... leg99.\n"
             "A legN field holds the number of the runner placed on that leg; the runner is\n"
             "created with empty personal data and must not be in the event yet. An empty\n"
             "legN field leaves the place without a runner.\n"
             "The file is imported whole or not at all: the first bad line is reported as\n"
             "FILE:LINE: reason. Without a byte-order mark the text must read cleanly as\n"
             "KAVRO_ANSI_CODEPAGE, or else as UTF-8, CP932 or windows-1252 (the first that does)."),
         ImportTeams},
    };
}

} // namespace kavro::tool
