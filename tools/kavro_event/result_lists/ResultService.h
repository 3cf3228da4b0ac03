#pragma once

#include "result_lists/LivePages.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <utility>

class QTcpSocket;

namespace kavro::tool {

class LiveEventResults;

// Hands the HTTP server only connections whose requests stay within the
// limits: a request whose header grows beyond kMaxHeaderBytes before its
// blank line is answered 431, one beyond kMaxRequestBytes (a body: no GET
// or HEAD has one) 413, and the connection closed, before the server reads
// any of it. A request that stays unfinished for kUnfinishedMs (sent in part,
// or one the server could not read) is answered 408 and closed. It reads
// nothing itself: it only counts what comes.
class GuardedTcpServer : public QTcpServer {
public:
    static constexpr qint64 kMaxHeaderBytes = 8 * 1024;
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    static constexpr qint64 kUnfinishedMs = 10000;

    explicit GuardedTcpServer(QObject* parent = nullptr);
    // A request of the socket has been handled: the next one counts anew.
    void RequestHandled(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Count {
        qint64 bytes = 0;
        bool headerEnded = false;
        QByteArray tail;  // the last bytes seen, to find a blank line across pieces
        qint64 since = 0; // when the unfinished request began (ms since the epoch)
    };
    void Arrived(QTcpSocket* socket);
    void Refuse(QTcpSocket* socket, const QByteArray& refusal);
    void CloseUnfinished();
    QHash<QTcpSocket*, Count> counts_;
    QTimer sweep_;
};

// The live result service: read-only pages and data of the events it is
// given, over HTTP (Qt's HTTP server). GET and HEAD only (anything else
// 405), unknown paths 404. Each event's page, live part, JSON and IOF XML
// carry an ETag and answer 304 to a request that has it; a client that
// follows /events/ID/stream (server-sent events) hears of each change.
class ResultService : public QAbstractHttpServer {
public:
    struct Served {
        ServedEvent event;
        LiveEventResults* results;
    };

    explicit ResultService(QList<Served> events, QObject* parent = nullptr);
    ~ResultService() override;

    // Listens on the address and port (0: any free one); false and the reason.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Answer;
    void Respond(const QHttpServerRequest& request, QTcpSocket* socket, const Answer& answer);
    Answer Route(const QHttpServerRequest& request, QTcpSocket* socket, bool* streaming);
    Answer EventAnswer(const Served& served, const QString& rest, const QHttpServerRequest& request,
                       QTcpSocket* socket, bool* streaming);
    void StartStream(const Served& served, const QHttpServerRequest& request, QTcpSocket* socket);
    void Changed(int index);
    void Ping();
    QByteArray ETagOf(const Served& served) const;

    QList<Served> events_;
    GuardedTcpServer* tcp_;
    QList<QList<QPointer<QTcpSocket>>> streams_; // by event
    // The forms last made, by event id and path: the list's version and bytes.
    QHash<QString, std::pair<quint64, QByteArray>> made_;
    QTimer ping_;
    qint64 started_;
};

} // namespace kavro::tool
