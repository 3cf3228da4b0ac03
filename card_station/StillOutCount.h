#pragma once

#include "ForwardDeclarations.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QTimer;

namespace kavro {

// "Still out: N" of one event row of the station: the runners with a card
// who started and have no readout yet, as the event's result list counts
// them (the client counts them away from the window thread). Shown while the
// row is connected; counted again when it connects, shortly after the event
// stores readouts or changes otherwise (a burst of readouts counts once), and
// every half minute, since a start time passing sends a runner out. One
// count at a time; a change meanwhile counts once more after it.
class StillOutCount : public QObject {
    Q_OBJECT
public:
    static constexpr int kChangeDelayMs = 400;
    static constexpr int kEveryMs = 30000;

    StillOutCount(QLabel* label, QObject* parent = nullptr);

    void SetClientSystem(ClientSystem* client);
    // The count on show, -1 while none is.
    int Shown() const { return shown_; }
    // Counts now (also what the timers call).
    void CountNow();

private:
    void Connected();
    void Disconnected();
    void EventChanged();
    void Counted(int count);

    QLabel* label_;
    QPointer<ClientSystem> client_;
    QTimer* changed_;
    QTimer* every_;
    bool counting_ = false;
    bool again_ = false;
    int shown_ = -1;
};

} // namespace kavro
