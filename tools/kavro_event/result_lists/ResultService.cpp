/*
 * Serves the result lists of several events over HTTP in two layers. A TCP server makes each
 * socket itself and counts its bytes before the HTTP server reads them, refusing requests that
 * grow too large or stay unfinished. What gets through reaches handleRequest, which resets the
 * socket's count, finds the event by the path and either writes an answer or opens a lasting
 * stream. An event's position in events_ is also its index in streams_, which is how a change of
 * its list reaches the sockets that follow it. Finished forms are kept by event and path and made
 * again when the list's version moves on.
 */
#include "result_lists/ResultService.h"

#include "result_lists/LiveEventResults.h"
#include "result_lists/ResultFormats.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

namespace kavro::tool {

namespace {

using Status = QHttpServerResponder::StatusCode;

// A client that stops reading its stream is let go once this much waits.
constexpr qint64 kMaxStreamBacklog = 64 * 1024;
// A comment line on every stream keeps it open through proxies and finds
// clients that went away.
constexpr int kPingMs = 15000;

// Builds a whole response by hand, since the HTTP server has not taken the request and offers no
// responder for it. The reason serves as both status text and body: "Request Timeout" with its
// line break gives a Content-Length of 16.
QByteArray Refusal(int code, const char* reason) {
    const QByteArray body = QByteArray(reason) + '\n';
    return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Header names are compared without regard to case, as HTTP requires; the first match wins, and an
// absent header gives a null array.
QByteArray HeaderValue(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

} // namespace

// ---- the guard ---------------------------------------------------------------------

GuardedTcpServer::GuardedTcpServer(QObject* parent) : QTcpServer(parent) {
    // Checked once a second, so a late request is closed up to about a second after its limit.
    sweep_.setInterval(1000);
    connect(&sweep_, &QTimer::timeout, this, &GuardedTcpServer::CloseUnfinished);
    sweep_.start();
}

// Makes the socket here instead of leaving it to the base class, so that its count and its
// readyRead handler exist before the HTTP server learns of it. Slots run in the order they were
// connected, so Arrived sees the bytes first. The socket must be handed on last.
void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    counts_.insert(socket, Count());
    // Before the HTTP server's own handler, which connects when it takes
    // the connection.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Arrived(socket); });
    // The pointer is only a key here; without this, the sweep would go on to use a socket that is
    // gone.
    connect(socket, &QObject::destroyed, this, [this, socket] { counts_.remove(socket); });
    addPendingConnection(socket);
}

// Back to zero bytes, a connection kept open between requests, or one that became a stream, is
// idle to CloseUnfinished and is not timed out.
void GuardedTcpServer::RequestHandled(QTcpSocket* socket) {
    const auto it = counts_.find(socket);
    if (it != counts_.end())
        *it = Count();
}

// What the server has not read yet is what came since its last read.
void GuardedTcpServer::Arrived(QTcpSocket* socket) {
    // A socket without an entry has been refused already; whatever else it sends is ignored.
    const auto it = counts_.find(socket);
    if (it == counts_.end() || socket->state() != QAbstractSocket::ConnectedState)
        return;
    Count& count = *it;
    // peek leaves the bytes in the socket for the HTTP server to read.
    const QByteArray fresh = socket->peek(socket->bytesAvailable());
    if (count.bytes == 0)
        count.since = QDateTime::currentMSecsSinceEpoch();
    // The header's length: up to its blank line, wherever that falls.
    qint64 headerBytes = count.headerEnded ? 0 : count.bytes + fresh.size();
    if (!count.headerEnded) {
        // The blank line's four bytes may be split between two pieces, so the last three bytes of
        // the previous one are put in front. If a first piece of 100 bytes ends in "\r\n\r" and
        // the next begins with "\n", blank is 0 and the header's length is 100 - 3 + 0 + 4 = 101.
        const QByteArray seen = count.tail + fresh;
        const qsizetype blank = seen.indexOf("\r\n\r\n");
        if (blank >= 0) {
            count.headerEnded = true;
            headerBytes = count.bytes - count.tail.size() + blank + 4;
        }
        count.tail = seen.right(3);
    }
    count.bytes += fresh.size();
    QByteArray refusal;
    // The header's limit is tested first, so a header that breaks both limits is answered 431 and
    // not 413.
    if (headerBytes > kMaxHeaderBytes)
        refusal = Refusal(431, "Request Header Fields Too Large");
    else if (count.bytes > kMaxRequestBytes)
        refusal = Refusal(413, "Content Too Large");
    if (!refusal.isEmpty())
        Refuse(socket, refusal);
}

// The count goes first, so that neither Arrived nor the sweep refuses the socket a second time.
// disconnectFromHost sends what is still waiting before it closes, which lets the refusal go out.
void GuardedTcpServer::Refuse(QTcpSocket* socket, const QByteArray& refusal) {
    counts_.remove(socket);
    socket->readAll(); // nothing of it reaches the server
    socket->write(refusal);
    socket->disconnectFromHost();
}

void GuardedTcpServer::CloseUnfinished() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The late sockets are gathered first because Refuse removes entries from counts_, which must
    // not happen while it is being walked.
    QList<QTcpSocket*> late;
    for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
        if (it->bytes > 0 && now - it->since > kUnfinishedMs)
            late.append(it.key());
    }
    for (QTcpSocket* socket : late)
        Refuse(socket, Refusal(408, "Request Timeout"));
}

// ---- the service ---------------------------------------------------------------------

struct ResultService::Answer {
    Status status = Status::Ok;
    QByteArray contentType;
    QByteArray body;
    // Left empty, the answer carries no caching headers and is never turned into a 304.
    QByteArray etag;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// The callbacks hold an event's index, so events_ must keep its order and size from here on. The
// results objects are not owned, yet must outlive the service, since the destructor still calls
// them.
ResultService::ResultService(QList<Served> events, QObject* parent)
    : QAbstractHttpServer(parent), events_(std::move(events)), tcp_(new GuardedTcpServer(this)),
      started_(QDateTime::currentMSecsSinceEpoch()) {
    streams_.resize(events_.size());
    for (int i = 0; i < events_.size(); ++i)
        events_[i].results->OnChanged([this, i] { Changed(i); });
    ping_.setInterval(kPingMs);
    QObject::connect(&ping_, &QTimer::timeout, this, [this] { Ping(); });
}

// The callbacks capture this; clearing them keeps a later change from calling into a destroyed
// service.
ResultService::~ResultService() {
    for (const Served& served : events_)
        served.results->OnChanged({});
}

// bind expects a server that is already listening, so it comes after listen. The error is written
// only on failure, through a pointer that must not be null.
bool ResultService::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!tcp_->listen(address, port)) {
        *error = QStringLiteral("cannot listen on %1 port %2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(tcp_->errorString());
        return false;
    }
    bind(tcp_);
    ping_.start();
    return true;
}

quint16 ResultService::Port() const {
    return tcp_->serverPort();
}

// The start time is part of the tag because a version number alone could come up again after a
// restart with other content. A start value of 46655 and version 7 give "zzz-7", with the quotes
// as part of the tag.
QByteArray ResultService::ETagOf(const Served& served) const {
    return '"' + QByteArray::number(started_, 36) + '-' +
           QByteArray::number(served.results->Version()) + '"';
}

bool ResultService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Comes before every branch, so the count starts anew whatever the answer turns out to be.
    tcp_->RequestHandled(socket);
    const QHttpServerRequest::Method method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        Answer answer;
        answer.status = Status::MethodNotAllowed;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = "Only GET and HEAD are served here.\n";
        answer.headers = {{"Allow", "GET, HEAD"}};
        Respond(request, socket, answer);
        return true;
    }
    // Set once StartStream has written its own response; a second one from Respond would land in
    // the middle of the stream.
    bool streaming = false;
    const Answer answer = Route(request, socket, &streaming);
    if (!streaming)
        Respond(request, socket, answer);
    return true;
}

// The body stays empty, and Respond fills in the standard text for it.
void ResultService::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Answer answer;
    answer.status = Status::NotFound;
    Respond(request, socket, answer);
}

void ResultService::Respond(const QHttpServerRequest& request, QTcpSocket* socket,
                            const Answer& answer) {
    Answer shown = answer;
    if (shown.status == Status::NotFound && shown.body.isEmpty()) {
        shown.contentType = "text/plain; charset=utf-8";
        shown.body = "Not found.\n";
    }
    // The request's header must equal the tag byte for byte; anything else gets the full answer.
    const bool notModified = !shown.etag.isEmpty() && shown.status == Status::Ok &&
                             HeaderValue(request, "If-None-Match") == shown.etag;
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(notModified ? Status::NotModified : shown.status);
    if (!shown.contentType.isEmpty())
        responder.writeHeader("Content-Type", shown.contentType);
    if (!shown.etag.isEmpty()) {
        responder.writeHeader("ETag", shown.etag);
        responder.writeHeader("Cache-Control", "no-cache");
    }
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    // The service's clock, for the time out the page counts on.
    responder.writeHeader("X-Now", QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    for (const auto& [name, value] : shown.headers)
        responder.writeHeader(name, value);
    // A HEAD request gets the length of the body a GET would get, but no body. A 304 has length 0
    // for both.
    const QByteArray body = notModified ? QByteArray() : shown.body;
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    responder.writeBody(head ? QByteArray() : body);
}

ResultService::Answer ResultService::Route(const QHttpServerRequest& request, QTcpSocket* socket,
                                           bool* streaming) {
    const QString path = request.url().path();
    Answer answer;
    if (path == u"/" || path == u"/api/events") {
        QList<ServedEvent> events;
        for (const Served& served : events_)
            events.append(served.event);
        const bool page = path == u"/";
        answer.contentType = page ? "text/html; charset=utf-8" : "application/json";
        answer.body = page ? IndexPage(events) : EventsJson(events);
        return answer;
    }
    // The id is cut out of the path, and the rest says what is wanted: "/api/events/oslo/iof" has
    // the id "oslo" and passes on "/api/events/iof", while "/events/oslo/" passes on "/events/".
    // An unknown id falls through to the 404 below.
    for (const QString& prefix : {QStringLiteral("/events/"), QStringLiteral("/api/events/")}) {
        if (!path.startsWith(prefix))
            continue;
        const QString rest = path.mid(prefix.size());
        const QString id = rest.section(u'/', 0, 0);
        for (const Served& served : events_) {
            if (served.event.id == id)
                return EventAnswer(served, prefix.chopped(1) + rest.mid(id.size()), request, socket,
                                   streaming);
        }
    }
    answer.status = Status::NotFound;
    return answer;
}

// `rest` is the path with the event's id taken out: "/events/" for its page,
// "/events/live" for its live part, "/api/events" for its JSON,
// "/api/events/iof" for its IOF XML, "/events/stream" for its changes.
ResultService::Answer ResultService::EventAnswer(const Served& served, const QString& rest,
                                                 const QHttpServerRequest& request,
                                                 QTcpSocket* socket, bool* streaming) {
    // Holding the shared pointer keeps this list alive until the answer is made, even if the
    // results move on to another.
    const std::shared_ptr<const ResultList> list = served.results->Current();
    Answer answer;
    answer.etag = ETagOf(served);
    // Each form is made once for each version of the list, whoever asks.
    auto made = [&](const std::function<QByteArray()>& make) {
        // The references point into the hash, so make must not add entries to made_. A new entry
        // has null bytes and is always filled; an old one is overwritten, so one version is kept
        // for each path.
        auto& [version, bytes] = made_[served.event.id + rest];
        if (bytes.isNull() || version != served.results->Version())
            std::tie(version, bytes) = std::pair(served.results->Version(), make());
        return bytes;
    };
    if (rest == u"/events/") {
        answer.contentType = "text/html; charset=utf-8";
        answer.body = made([&] { return EventPage(*list, served.event); });
    } else if (rest == u"/events") { // the page's own paths are relative to its folder
        answer.status = Status::MovedPermanently;
        answer.etag.clear();
        answer.headers = {{"Location", "/events/" + served.event.id.toUtf8() + '/'}};
    } else if (rest == u"/events/live") {
        answer.contentType = "text/html; charset=utf-8";
        answer.body = made([&] { return LiveFragment(*list); });
    } else if (rest == u"/api/events") {
        answer.contentType = "application/json";
        answer.body =
            made([&] { return EventJson(*list, served.event, served.results->Version()); });
    } else if (rest == u"/api/events/iof") {
        answer.contentType = "application/xml";
        answer.body = made([&] { return ResultListIof(*list); });
    } else if (rest == u"/events/stream" || rest == u"/api/events/stream") {
        // HEAD gets the headers through Respond like other answers, and no stream is opened. The
        // tag is dropped because a stream has no fixed content to compare.
        if (request.method() == QHttpServerRequest::Method::Head) {
            answer.etag.clear();
            answer.contentType = "text/event-stream";
        } else {
            *streaming = true;
            StartStream(served, request, socket);
        }
    } else {
        // Starts from a fresh answer to drop the tag set above, which belongs to the list and not
        // to an unknown path.
        answer = Answer();
        answer.status = Status::NotFound;
    }
    return answer;
}

// A stream of server-sent events: the list's version now, then again on
// every change. The response has no length: it lasts as long as the
// connection.
void ResultService::StartStream(const Served& served, const QHttpServerRequest& request,
                                QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(Status::Ok);
    responder.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
    responder.writeHeader("Cache-Control", "no-cache");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    // Sending the version at once lets a client that reconnects notice a change it missed. The
    // retry field asks it to wait 2000 ms before connecting again.
    responder.writeBody("retry: 2000\ndata: " + QByteArray::number(served.results->Version()) +
                        "\n\n");
    // The index comes from the address, so served must be a reference to the element in events_
    // itself; a copy passed down from Route would give a meaningless index.
    const auto index = static_cast<qsizetype>(&served - events_.constData());
    streams_[index].append(QPointer<QTcpSocket>(socket));
}

void ResultService::Changed(int index) {
    const QByteArray message =
        "data: " + QByteArray::number(events_[index].results->Version()) + "\n\n";
    QList<QPointer<QTcpSocket>>& streams = streams_[index];
    // Runs backwards, so that removing an entry does not shift those still to be visited. The
    // QPointer is null once its socket has been destroyed.
    for (qsizetype i = streams.size() - 1; i >= 0; --i) {
        QTcpSocket* socket = streams[i];
        if (!socket || socket->state() != QAbstractSocket::ConnectedState ||
            socket->bytesToWrite() > kMaxStreamBacklog) {
            // abort drops the connection at once, without waiting for the backlog to be sent as
            // disconnectFromHost would.
            if (socket)
                socket->abort();
            streams.removeAt(i);
            continue;
        }
        socket->write(message);
    }
}

// Also clears out closed sockets, which for an event whose list rarely changes would otherwise
// stay until the next Changed. The message starts with a colon, which event stream clients skip,
// so they see no event.
void ResultService::Ping() {
    for (QList<QPointer<QTcpSocket>>& streams : streams_) {
        for (qsizetype i = streams.size() - 1; i >= 0; --i) {
            QTcpSocket* socket = streams[i];
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                streams.removeAt(i);
                continue;
            }
            socket->write(": ping\n\n");
        }
    }
}

} // namespace kavro::tool
