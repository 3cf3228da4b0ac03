#pragma once

#include "ClientSystem.h"
#include "store/EventLocation.h"
#include "sync/EventLink.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace kavro::client {

// What a connection needs of its client system, and what it tells it, on
// the window thread. The program's events (Raise...) are raised at once,
// inside the call: the connection checks afterwards whether a handler
// connected or disconnected meanwhile.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    // What a link is opened with.
    virtual QString ConnectionTerminal() const = 0;
    virtual QList<FileRequest> ConnectionFiles() const = 0;

    // The first load of the event just opened, taken into memory; gives the
    // problems of its files (none: empty).
    virtual QStringList TakeFirstLoad(const EventUpdate& update) = 0;
    // The name of the event taken in, for the message of the connection.
    virtual QString LoadedEventName() = 0;
    // The first records, in a turn of the event loop after Connected.
    virtual void DeliverFirstRecords(const QList<ExtraRecordRow>& records,
                                     const QStringList& lines) = 0;
    // What is new in the connected event, in the order it came.
    virtual void TakeUpdate(const EventUpdate& update) = 0;
    // The connection is about to close while connected (the link still open).
    virtual void ConnectionClosing() = 0;
    // The connection closed: what was read of its event goes.
    virtual void ConnectionClosed() = 0;
    // The link opened beside the working one took its place.
    virtual void LinkReplaced() = 0;

    virtual void ConnectionMessage(const QString& message) = 0;
    virtual QString LastConnectionMessage() const = 0;
    virtual void RaiseConnecting() = 0;
    virtual void RaiseConnected() = 0;
    virtual void RaiseConnectFailed() = 0;
    virtual void RaiseDisconnected() = 0;
    virtual void RaiseOnlineChanged(bool online) = 0;
};

// The connection life cycle of a client system: which event it opens, the
// link to it, retrying a server that cannot be reached, and opening another
// event beside the working one until it can take its place. ClientSystemImpl
// describes what the program sees of it. Its queued calls go through
// `context` (the client system), so that they end with it.
class ClientConnection {
public:
    static constexpr int kRecentEvents = 8;
    // The pace of retrying, the same as after a lost connection.
    static constexpr int kRetryMs = 2000;

    ClientConnection(ConnectionListener& listener, QObject& context);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void SetIdentity(const QString& identity) { identity_ = identity; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void Connect(const QString& server, int option);
    void Disconnect();
    // Ends the connection with the message (Disconnected follows).
    void End(const QString& message);
    // Closes the connection; the program hears nothing of it.
    void Close();
    // Ends retrying and the opening of another event.
    void StopTrying();

    int State() const { return state_; }
    bool IsConnected() const { return state_ == ClientSystem::kStateConnected; }
    bool IsOnline() const { return IsConnected() && link_->IsReachable(); }
    bool IsRetrying() const { return retrying_; }
    // Changes with every connect and disconnect.
    quint64 Generation() const { return generation_; }
    bool StillCurrent(quint64 generation) const { return generation == generation_; }
    // The event of the current connection ("" while disconnected).
    QString Location() const { return location_; }
    QStringList RecentEvents() const;
    // The working link (closed while disconnected).
    EventLink& Link() { return *link_; }

private:
    class LinkReports;
    friend class LinkReports;
    std::unique_ptr<EventLink> NewLink();
    // The reports of the two links.
    void Opened(EventLink* link, EventUpdate update);
    void OpenFailed(EventLink* link, const QString& reason, bool unreachable);
    void Updated(EventLink* link, EventUpdate update);
    void ReachChanged(EventLink* link, bool reachable, const QString& reason);
    void Gone(EventLink* link, const QString& reason);
    // The reports of the working link.
    void LinkOpened(EventUpdate update);
    void LinkOpenFailed(const QString& reason, bool unreachable);
    void LinkUpdated(EventUpdate update);
    void LinkReachChanged(bool reachable, const QString& reason);
    void LinkGone(const QString& reason);

    QString ResolveEvent(const QString& server, QString* error) const;
    // The event named, made ready for this client's links.
    std::optional<client::EventLocation> LocationOf(const QString& named, QString* error) const;
    void OpenConnection(const QString& server);
    void FailConnection(const QString& reason, bool retry);
    // Retrying a Connect whose server could not be reached.
    void StartRetrying(const QString& location);
    void StopRetrying();
    void RetryConnection();
    void RetryOpened(EventUpdate update);
    void RetryFailed(const QString& reason, bool unreachable);
    // Opening another event while connected.
    void BeginSwitch(const QString& server, int option);
    void CancelSwitch();
    void SwitchOpened(EventUpdate update);
    void SwitchFailed(const QString& target, const QString& reason);
    void PostMessage(const QString& message);
    // One line of kavro.connection: a failure or loss, else a restoration.
    void LogConnection(bool problem, const QString& message) const;
    // Applies the updates that came while the first data waited.
    void ReleaseHeldUpdates(quint64 attempt);
    void AddRecentEvent(const QString& location);
    void PostDisconnected();

    ConnectionListener& listener_;
    QObject& context_;
    QString identity_;
    int state_ = ClientSystem::kStateDisconnected;
    quint64 generation_ = 0;
    // The first data of a connection wait for their turn of the event loop;
    // updates that come meanwhile are held back until they are delivered.
    bool initialPending_ = false;
    QList<EventUpdate> heldUpdates_;
    QString location_;     // the event of the current connection
    QString lastLocation_; // the event of the last connection that was opened
    int connectOption_ = 0;
    bool readOnly_ = false;
    // Retrying: the event, and whether an attempt is on its way (the client
    // stays disconnected until it opens).
    bool retrying_ = false;
    bool retryAttempt_ = false;
    QString retryLocation_;
    QTimer retryTimer_;
    // Switching: the event being opened beside the working one.
    bool switching_ = false;
    quint64 switchAttempt_ = 0;
    QString switchLocation_;
    int switchOption_ = 0;

    // The reports of each link, kept until the links are gone.
    std::vector<std::unique_ptr<LinkReports>> linkReports_;
    // The working link, and the one that opens another event meanwhile.
    std::unique_ptr<EventLink> link_;
    std::unique_ptr<EventLink> spare_;
};

} // namespace kavro::client
