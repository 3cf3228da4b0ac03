// kavro-event serve: the live result service of one or more card events, a
// read-only web page per event that follows the readouts as they are
// stored, with the same data as JSON and as an IOF XML ResultList.

#include "CommonSettings.h"
#include "TextResources.h"
#include "ToolSupport.h"
#include "result_lists/LiveEventResults.h"
#include "result_lists/ResultService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace kavro::tool {

namespace {

const QString kUsage = QStringLiteral("serve EVENT... [--listen ADDRESS] [--port N]");
constexpr int kDefaultPort = 8080;

// The id of an event in the paths: its file's name without the extension,
// or its database's name, in letters, digits, "-" and "_"; a second event
// of the same id gets "-2", and so on.
QString IdOf(const client::EventLocation& location, const QStringList& taken) {
    // The "+" turns a whole run of other characters into one "-": "Spring Cup (2024)" becomes
    // "Spring-Cup-2024-".
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString base =
        location.IsServer() ? location.database : QFileInfo(location.path).completeBaseName();
    base = base.replace(other, QStringLiteral("-")).left(60);
    // A name without any allowed character, such as one written in Japanese only, has shrunk to a
    // single "-" by now.
    if (base.isEmpty() || base == QStringLiteral("-"))
        base = QStringLiteral("event");
    QString id = base;
    // Each candidate is checked again, since a suffixed id may itself be the name of another
    // event: with "cup" and "cup-2" taken, a second "cup" becomes "cup-3".
    for (int n = 2; taken.contains(id); ++n)
        id = QStringLiteral("%1-%2").arg(base).arg(n);
    return id;
}

// Options and event locations are all checked before the first event is started, so a usage error
// ends the command with nothing running. After that the order is fixed: start each event, listen,
// print the addresses, enter the event loop.
int Serve(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("listen"), QStringLiteral("port")}, {}, 1, 64, &args,
                        &error))
        return UsageFail(kUsage, error);
    const QString listenText = args.Has(QStringLiteral("listen"))
                                   ? args.Value(QStringLiteral("listen"))
                                   : QStringLiteral("127.0.0.1");
    QHostAddress address;
    // setAddress parses a numeric IPv4 or IPv6 address and looks up no host names.
    if (!address.setAddress(listenText))
        return UsageFail(
            kUsage, QStringLiteral("--listen needs an IP address, not \"%1\"").arg(listenText));
    // ok starts as true because the default port does not go through toInt, which would otherwise
    // set it.
    bool ok = true;
    const int port = args.Has(QStringLiteral("port"))
                         ? args.Value(QStringLiteral("port")).toInt(&ok)
                         : kDefaultPort;
    // The range has to hold before the cast to quint16 below, where 65536 would wrap to 0 and ask
    // for any free port.
    if (!ok || port < 0 || port > 65535)
        return UsageFail(kUsage, QStringLiteral("--port needs a number from 0 to 65535"));
    QList<client::EventLocation> locations;
    for (const QString& event : args.positional) {
        if (const auto unreadable = UnreadableEventFile(event))
            return *unreadable;
        const auto location = client::EventLocation::Parse(event, &error);
        if (!location)
            return Fail(kExitUsage, error);
        locations.append(*location);
    }
    // The pages speak the programs' language (settings and language files
    // beside the tool, as for the programs).
    LoadCommonSettings();
    LoadTextResources();

    // Owns the live results, while served holds plain pointers to them. The unique_ptr keeps each
    // object in place when the vector grows, and being declared before service makes the results
    // outlive it.
    std::vector<std::unique_ptr<LiveEventResults>> results;
    QList<ResultService::Served> served;
    QStringList ids;
    for (const client::EventLocation& location : locations) {
        auto live = std::make_unique<LiveEventResults>(location);
        // Must come before Current(), which supplies the event name below. One event that fails to
        // start ends the whole command; those started earlier are destroyed with results.
        if (!live->Start(&error))
            return Fail(kExitFailed, error);
        const QString id = IdOf(location, ids);
        ids.append(id);
        // Takes the pointer and the name while live still owns the object; the move in the next
        // statement leaves live empty.
        served.append({ServedEvent{id, live->Current()->eventName}, live.get()});
        results.push_back(std::move(live));
    }
    ResultService service(served);
    if (!service.Listen(address, static_cast<quint16>(port), &error))
        return Fail(kExitFailed, error);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    // The port is asked from the service because with --port 0 the number is known only after
    // Listen has succeeded.
    const QString root = QStringLiteral("http://%1:%2").arg(host).arg(service.Port());
    Print(QStringLiteral("Serving %1 on %2/ (read-only; Ctrl+C ends)")
              .arg(served.size() == 1 ? QStringLiteral("1 event")
                                      : QStringLiteral("%1 events").arg(served.size()),
                   root));
    // A single arg call with three values fills all the places in one pass, so a "%1" inside an
    // event name is printed as it stands.
    for (const ResultService::Served& event : served)
        Print(QStringLiteral("%1/events/%2/\t%3").arg(root, event.event.id, event.event.name));
    // Blocks until the application quits; results and service are locals of this function and so
    // stay alive for the whole time.
    return QCoreApplication::exec();
}

} // namespace

QList<Command> ServeCommands() {
    return {
        {QStringLiteral("serve"), kUsage,
         QStringLiteral("a live result service in the browser (read-only)"),
         QStringLiteral(
             "Serves the result lists of card events over HTTP until interrupted: one page per "
             "event at /events/ID/ (ID: the event file's name without .kavro, or the server "
             "database's name) with the latest readouts, who is still out and the results per "
             "course (Score-O points, Foot-O splits), updating itself within moments of a "
             "stored readout; the same as JSON at /api/events/ID, the IOF XML ResultList at "
             "/api/events/ID/iof, the list of events at / and /api/events. The event is opened "
             "read-only and followed as results --watch follows it.\n"
             "--listen ADDRESS: the address to listen on, 127.0.0.1 by default (this computer "
             "only); 0.0.0.0 for every network of the computer, such as the finish network. "
             "--port N: the port, 8080 by default (0: any free one; the first line says which)."),
         Serve},
    };
}

} // namespace kavro::tool
