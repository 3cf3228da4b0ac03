/*
 * Keeps a label's number of runners still out current by asking the client for counts and showing
 * the answers that come back by signal. Event changes pass through a short single-shot timer, a
 * repeating timer asks regardless, and both end in CountNow, which lets one request run at a time.
 * The repeating timer runs only between connect and disconnect, so its activity also marks the row
 * as connected.
 */
#include "StillOutCount.h"

#include "CardData.h"
#include "ClientSystem.h"
#include "EventSystem.h"
#include "TextResources.h"

#include <QLabel>
#include <QTimer>

namespace kavro {

StillOutCount::StillOutCount(QLabel* label, QObject* parent)
    : QObject(parent), label_(label), changed_(new QTimer(this)), every_(new QTimer(this)) {
    changed_->setSingleShot(true);
    changed_->setInterval(kChangeDelayMs);
    every_->setInterval(kEveryMs);
    connect(changed_, &QTimer::timeout, this, &StillOutCount::CountNow);
    connect(every_, &QTimer::timeout, this, &StillOutCount::CountNow);
    label_->hide();
}

void StillOutCount::SetClientSystem(ClientSystem* client) {
    client_ = client;
    connect(client, &ClientSystem::Connected, this, &StillOutCount::Connected);
    connect(client, &ClientSystem::Disconnected, this, &StillOutCount::Disconnected);
    connect(client, &ClientSystem::Connecting, this, &StillOutCount::Disconnected);
    connect(client, &ClientSystem::StillOutCounted, this, &StillOutCount::Counted);
}

// The event's objects are there once it is connected.
void StillOutCount::Connected() {
    if (EventSystem* events = client_ ? client_->EventSystem() : nullptr) {
        // Connected runs again after each reconnect; without the unique flag a second connection
        // to the same object would call the slot twice.
        connect(events, &EventSystem::FinishInitData, this, &StillOutCount::EventChanged,
                Qt::UniqueConnection);
        connect(events, &EventSystem::FinishRefreshEvent, this, &StillOutCount::EventChanged,
                Qt::UniqueConnection);
        if (CardData* cards = events->CardData())
            connect(cards, &CardData::GotCard, this, &StillOutCount::EventChanged,
                    Qt::UniqueConnection);
    }
    every_->start();
    CountNow();
}

void StillOutCount::Disconnected() {
    every_->stop();
    changed_->stop();
    // counting_ stays as it is, because a request may still be under way; its answer clears the
    // flag in Counted.
    again_ = false;
    shown_ = -1;
    label_->hide();
}

void StillOutCount::EventChanged() {
    // A running delay is not restarted, so steady changes cannot put the count off: changes at 0,
    // 100 and 300 ms give one count at about 400 ms.
    if (every_->isActive() && !changed_->isActive())
        changed_->start();
}

void StillOutCount::CountNow() {
    if (!client_ || client_->State() != ClientSystem::kStateConnected)
        return;
    if (counting_) {
        again_ = true;
        return;
    }
    counting_ = true;
    client_->CountStillOut();
}

void StillOutCount::Counted(int count) {
    counting_ = false;
    if (std::exchange(again_, false))
        changed_->start();
    if (!every_->isActive())
        return; // disconnected meanwhile
    if (count < 0)
        return; // the count on show stays until one comes
    shown_ = count;
    label_->setText(ResourceText(QStringLiteral("RES_STATION_STILL_OUT")).arg(count));
    label_->show();
}

} // namespace kavro
