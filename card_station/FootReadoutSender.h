#pragma once

#include "ForwardDeclarations.h"
#include "ReadoutJournal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace kavro {

// The station's Foot-O readouts on their way to the event. Each readout is
// written to the station's journal before it is handed to a read-out channel
// of the Foot-O client, and marked registered once the channel answers that
// the event holds it. A readout the event did not take (not connected, out of
// reach, locked beyond its busy timeout) stays pending and is stored by
// itself, without being shown again, when the event is back: on connecting,
// when it comes back in reach, and every few seconds while the last try
// failed. The channel answers each record it was given with that same record
// object, which ties the answer to its journal entry even when the same card
// is read twice.
class FootReadoutSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;

    explicit FootReadoutSender(ReadoutJournal& journal, QObject* parent = nullptr);

    // The Foot-O client; its channels A and B answer the readouts.
    void SetClientSystem(ClientSystem* client);
    // Journals the readout, then hands it to the channel to be read and shown.
    void Send(const CardRecordPtr& record, CardReaderChannel* channel);
    // Stores the next pending readout of the connected event, if any.
    void FlushPending();

signals:
    // The journal's pending entries changed; `reason` tells why the latest
    // readout was kept (empty when none was).
    void PendingChanged(const QString& reason);

private:
    struct InFlight {
        CardRecordPtr record; // held until its answer, so it stays unique
        qint64 seq = 0;
    };

    void ClientOnlineChanged(bool online);
    void ChannelAnswered(const CardRecordPtr& record, bool stored, const QString& reason);
    bool EventReady() const;
    QString EventName() const;
    bool IsInFlight(qint64 seq) const;
    CardReaderChannel* ChannelOfKind(int cardKind) const;

    ReadoutJournal& journal_;
    QPointer<ClientSystem> client_;
    QList<InFlight> inFlight_;
    qint64 flushing_ = 0; // the pending entry being stored again
    QTimer retry_;
};

} // namespace kavro
