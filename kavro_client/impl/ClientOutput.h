#pragma once

#include "ResultList.h"
#include "StartList.h"

#include <QString>

#include <memory>
#include <optional>

namespace kavro {
class ClientSystem;
}

namespace kavro::client {

class ClientConnection;
class ClientSession;
class EventSystemImpl;
class LiveResultList;

// The lists and output of a client system: the start list made from the
// mirror at once, and the result list, split tickets and the count of
// runners still out read and made on the writer's thread, answered on the
// window thread. Each ends in the client system's signal (ListPrepared,
// SplitTicketPrepared, StillOutCounted); its messages go through the
// session.
class ClientOutput {
public:
    ClientOutput(ClientSystem& client, ClientSession& session, ClientConnection& connection,
                 EventSystemImpl& events);
    ~ClientOutput();
    ClientOutput(const ClientOutput&) = delete;
    ClientOutput& operator=(const ClientOutput&) = delete;

    void OutputList(const QString& mode, const QString& scope, const QString& listName,
                    const QString& option, const QString& style);
    const StartList& PreparedList() const { return preparedList_; }
    const ResultList* PreparedResultList() const {
        return preparedResult_ ? &*preparedResult_ : nullptr;
    }
    void PrepareSplitTicket(int cardNumber);
    void CountStillOut();
    // The connection's link was replaced by another.
    void LinkReplaced();

private:
    void PrepareStartList(const QString& mode, const QString& scope, const QString& listName,
                          const QString& option, const QString& style);
    void PrepareResultList();

    ClientSystem& client_;
    ClientSession& session_;
    ClientConnection& connection_;
    EventSystemImpl& events_;
    StartList preparedList_;
    std::optional<ResultList> preparedResult_;
    // The event's result list kept current on the writer's thread, so that
    // preparing it again, counting from it or making a split ticket from it
    // costs what changed since.
    std::shared_ptr<LiveResultList> liveResults_;
    quint64 resultRequest_ = 0; // the latest result list asked for
};

} // namespace kavro::client
