// kavro-event results: the result list of a card event as text, CSV, IOF
// XML or HTML, written once or kept current while the readouts come in.

#include "CommonSettings.h"
#include "TextResources.h"
#include "ToolSupport.h"
#include "events/EventWatch.h"
#include "result_lists/ResultFormats.h"
#include "results/LiveResultList.h"
#include "results/ResultListBuilder.h"
#include "store/CardStore.h"

#include "WholeFile.h"

#include <QDateTime>
#include <QTimer>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kavro::tool {

namespace {

const QString kUsage = QStringLiteral(
    "results EVENT [--format text|csv|iof|html] [--output FILE] [--watch] [--final]");
// How often a page written with --watch reloads itself.
constexpr int kPageRefreshSeconds = 15;
// How often --watch looks whether a runner's start time has come.
constexpr int kStartsCheckMs = 1000;

struct ResultsRequest {
    QString event;
    ResultFormat format = ResultFormat::Text;
    QString output; // empty: standard output
    bool watch = false;
    bool final = false; // runners without a readout did not start, closed or not
};

bool ReadResults(client::SqlEventStore& store, bool final, ResultList* list, QString* error) {
    client::CardStore cards(store.SharedConnection());
    client::ResultSource source;
    if (!client::ReadResultSource(store, cards, &source, error))
        return false;
    source.final = final;
    *list = client::BuildResultList(source, QDateTime::currentDateTime());
    return true;
}

// The whole file or nothing: a reader sees the old content or the new one.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteWholeFile(path, bytes, error);
}

qsizetype RowCount(const ResultList& list) {
    qsizetype rows = 0;
    for (const ResultListPart& part : list.parts)
        rows += part.rows.size();
    return rows;
}

int WriteOnce(const ResultsRequest& request) {
    QString error;
    int exitCode = kExitFailed;
    std::unique_ptr<client::SqlEventStore> store =
        OpenSqlEvent(request.event, EventAccess::Read, &exitCode);
    if (!store)
        return exitCode;
    ResultList list;
    if (!ReadResults(*store, request.final, &list, &error))
        return Fail(kExitFailed, error);
    const QByteArray bytes = FormatResultList(list, request.format);
    if (request.output.isEmpty()) {
        if (!PrintBytes(bytes))
            return Fail(kExitFailed, QStringLiteral("the result list cannot be written to "
                                                    "standard output: %1")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitOk;
    }
    if (!WriteWhole(request.output, bytes, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Wrote %1: %2 runners.").arg(request.output).arg(RowCount(list)));
    return kExitOk;
}

// What --watch keeps: the list, kept current from what each commit changed
// (LiveResultList), and what was written last, in a form without time
// stamps.
struct WatchedList {
    client::LiveResultList live;
    QByteArray written;
    bool first = true;
};

// Writes the list when it says something new; false with the reason when
// the first list cannot be written, a later failure is reported and tried
// again with the next change.
bool WriteChangedList(const ResultsRequest& request, WatchedList& watched, QString* error) {
    const ResultList& list = watched.live.List();
    const QByteArray content = ResultListCsv(list);
    if (!watched.first && content == watched.written)
        return true;
    ResultFormatOptions options;
    options.refreshSeconds = kPageRefreshSeconds;
    QString writeError;
    if (!WriteWhole(request.output, FormatResultList(list, request.format, options), &writeError)) {
        if (watched.first) {
            *error = writeError;
            return false;
        }
        std::fprintf(stderr, "kavro-event: %s\n", writeError.toUtf8().constData());
        std::fflush(stderr);
        return true;
    }
    watched.first = false;
    watched.written = content;
    Print(QStringLiteral("%1 wrote %2: %3 runners.")
              .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), request.output)
              .arg(RowCount(list)));
    return true;
}

// Rewrites the file whenever the list changes: after a commit that touches
// a result (one that touches none is passed over), and when a runner's
// start time comes (not started yet, then still out).
int Watch(const ResultsRequest& request) {
    auto watched = std::make_shared<WatchedList>();
    watched->live.SetFinal(request.final);
    QTimer starts;
    starts.setInterval(kStartsCheckMs);
    QObject::connect(&starts, &QTimer::timeout, [request, watched] {
        QString error;
        if (!watched->first && watched->live.Advance())
            WriteChangedList(request, *watched, &error);
    });
    starts.start();
    return WatchEvent(request.event,
                      [request, watched](client::SqlEventStore& store, QString* error) {
                          client::CardStore cards(store.SharedConnection());
                          if (!watched->live.Read(store, cards, error))
                              return false;
                          if (!watched->first && !watched->live.Changed())
                              return true;
                          return WriteChangedList(request, *watched, error);
                      });
}

int Results(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("format"), QStringLiteral("output")},
                        {QStringLiteral("watch"), QStringLiteral("final")}, 1, 1, &args, &error))
        return UsageFail(kUsage, error);
    ResultsRequest request;
    request.event = args.positional[0];
    if (args.Has(QStringLiteral("format"))) {
        const auto format = ResultFormatNamed(args.Value(QStringLiteral("format")));
        if (!format)
            return UsageFail(
                kUsage,
                QStringLiteral("unknown format \"%1\"").arg(args.Value(QStringLiteral("format"))));
        request.format = *format;
    }
    request.output = args.Value(QStringLiteral("output"));
    if (args.Has(QStringLiteral("output")) && request.output.isEmpty())
        return UsageFail(kUsage, QStringLiteral("--output needs a file name"));
    request.watch = args.Has(QStringLiteral("watch"));
    request.final = args.Has(QStringLiteral("final"));
    if (request.watch && request.output.isEmpty())
        return UsageFail(kUsage, QStringLiteral("--watch needs --output"));
    if (const auto unreadable = UnreadableEventFile(request.event))
        return *unreadable;
    if (request.format == ResultFormat::Html) {
        // The page speaks the programs' language (settings and language
        // files beside the tool, as for the programs).
        LoadCommonSettings();
        LoadTextResources();
    }
    return request.watch ? Watch(request) : WriteOnce(request);
}

} // namespace

QList<Command> ResultCommands() {
    return {
        {QStringLiteral("results"), kUsage,
         QStringLiteral("the result list of a Foot-O or Score-O event"),
         QStringLiteral(
             "Writes the result list of a card event (Score-O when the event has a score course "
             "and no Foot-O course, else Foot-O) to standard output or FILE.\n"
             "Score-O: place, name, club, result points, raw points, adjustment and running "
             "time, ranked by points, then time; equal points and time share a place. Foot-O: "
             "per course, place, name, club and time. Runners with a missing punch, without a "
             "finish, not evaluable, or with a card and no readout follow under their status. "
             "While the race runs a runner with a card and no readout is still out (IOF status "
             "Active), or not started yet (Inactive) before the start time the event gives; "
             "with --final, or once the race is closed (close-race), did not start. Readouts of "
             "cards no runner uses and Foot-O runners without "
             "a course are not listed (see readouts).\n"
             "--format text (default): aligned columns per course; csv: one heading line and "
             "one line per runner, UTF-8, the status as IOF XML names it; iof: an IOF XML 3.0 "
             "ResultList with split times, and for Score-O the points as Score type=\"Score\" "
             "and the adjustment as type=\"Penalty\"; html: one page with its style inside, "
             "readable on a phone.\n"
             "--output FILE replaces FILE as a whole (a reader sees the old list or the new "
             "one, never part of one).\n"
             "--watch (needs --output) keeps FILE current: it is rewritten whenever the list "
             "changes (a readout, a result, a runner), until interrupted; a page written so "
             "reloads itself every 15 seconds. Each rewrite prints one line."),
         Results},
    };
}

} // namespace kavro::tool
