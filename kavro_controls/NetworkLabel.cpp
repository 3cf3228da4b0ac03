/*
 * Turns the client's state and events into one of six label states and paints text, colours and
 * tooltip from it. Event handlers either set a state directly or call ReadClientState, which
 * derives it from the client; both ways end in SetState and ShowState. The client has no state for
 * a failed attempt, so the label's own previous state serves as the memory of it, and
 * ReadClientState depends on that value.
 */
#include "NetworkLabel.h"

#include "ClientSystem.h"
#include "ControlTexts.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace kavro::controls {

NetworkLabel::NetworkLabel(QWidget* parent) : kavro::ctlNetworkLabel(parent) {
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAutoFillBackground(true);
    label_->setFrameShape(QFrame::Panel);
    label_->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    // Gives the label its disconnected text and colours before a client is set.
    ShowState();
}

// The switch names every state and has no default, so a compiler can warn when a new NetworkState
// is left out.
QString NetworkLabel::StateTextKey(NetworkState state) {
    switch (state) {
    case NetworkState::Connecting:
        return texts::kStateConnecting;
    case NetworkState::Connected:
        return texts::kStateConnected;
    case NetworkState::Offline:
        return texts::kStateOffline;
    case NetworkState::Failed:
        return texts::kStateFailed;
    case NetworkState::Retrying:
        return texts::kStateRetrying;
    case NetworkState::Disconnected:
        break;
    }
    return texts::kStateDisconnected;
}

// Blue is the high byte and red the low one: 0x0080FF is blue 00, green 80, red FF, which makes
// orange.
quint32 NetworkLabel::StateBackColor(NetworkState state) {
    switch (state) {
    case NetworkState::Connecting:
        return 0x00FFFF; // yellow
    case NetworkState::Connected:
        return 0x008000; // green
    case NetworkState::Offline:
    case NetworkState::Retrying:
        return 0x0080FF; // orange
    case NetworkState::Failed:
        return 0x0000C0; // red
    case NetworkState::Disconnected:
        break;
    }
    return 0xC0C0C0; // grey
}

// White text on the dark green and red grounds, black on the lighter ones.
quint32 NetworkLabel::StateForeColor(NetworkState state) {
    switch (state) {
    case NetworkState::Connected:
    case NetworkState::Failed:
        return 0xFFFFFF;
    case NetworkState::Connecting:
    case NetworkState::Offline:
    case NetworkState::Retrying:
    case NetworkState::Disconnected:
        break;
    }
    return 0x000000;
}

QSize NetworkLabel::sizeHint() const {
    const QFontMetrics metrics(label_->font());
    int width = 0;
    // Measures the texts of all states, not just the current one. With a widest text of 110
    // pixels, a frame width of 1 and an average character of 7, the hint is 110 + 2 + 14 = 126
    // pixels, unless the inner label asks for more.
    for (NetworkState state : kNetworkStates)
        width = std::max(width, metrics.horizontalAdvance(ResourceText(StateTextKey(state))));
    const int frame = 2 * label_->frameWidth() + 2 * metrics.averageCharWidth();
    const QSize shown = label_->sizeHint();
    return {std::max(shown.width(), width + frame), shown.height()};
}

QString NetworkLabel::Text() const {
    return label_->text();
}
QColor NetworkLabel::BackgroundColor() const {
    return ColorFromBgr(StateBackColor(state_));
}
QColor NetworkLabel::TextColor() const {
    return ColorFromBgr(StateForeColor(state_));
}

void NetworkLabel::SetClientSystem(kavro::ClientSystem* clientSystem) {
    // Without this the previous client would go on changing the label after another one is set.
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    clientSystem_ = clientSystem;
    if (clientSystem) {
        connections_ = {
            connect(clientSystem, &ClientSystem::Initialized, this, [this] { ReadClientState(); }),
            connect(clientSystem, &ClientSystem::Connecting, this,
                    [this] { SetState(NetworkState::Connecting); }),
            connect(clientSystem, &ClientSystem::Connected, this, [this] { ReadClientState(); }),
            connect(clientSystem, &ClientSystem::OnlineChanged, this,
                    [this] { ReadClientState(); }),
            connect(clientSystem, &ClientSystem::ConnectFailed, this, [this] { ShowFailure(); }),
            // Retrying ends with a message (a failure for good, a disconnect).
            connect(clientSystem, &ClientSystem::MessageChanged, this,
                    [this] { ReadClientState(); }),
            connect(clientSystem, &ClientSystem::Disconnected, this,
                    [this] { SetState(NetworkState::Disconnected); }),
            connect(clientSystem, &QObject::destroyed, this,
                    [this] { SetState(NetworkState::Disconnected); }),
        };
    }
    // Forgets a failure of the previous client; ReadClientState would otherwise carry Failed or
    // Retrying over to the new one.
    state_ = NetworkState::Disconnected;
    ReadClientState();
}

void NetworkLabel::ReadClientState() {
    if (!clientSystem_) {
        SetState(NetworkState::Disconnected);
        return;
    }
    switch (clientSystem_->State()) {
    case ClientSystem::kStateConnecting:
        SetState(NetworkState::Connecting);
        break;
    case ClientSystem::kStateConnected:
        SetState(clientSystem_->IsOnline() ? NetworkState::Connected : NetworkState::Offline);
        break;
    // Example: after ConnectFailed without a retry the label is Failed, and a later MessageChanged
    // leaves it so. If it was Retrying and the client has given up, it becomes Failed. From
    // Connected it goes to Disconnected.
    default:
        // A failed attempt ends disconnected: keep showing that it failed,
        // and whether it is being tried again.
        if (clientSystem_->IsRetrying())
            SetState(NetworkState::Retrying);
        else if (state_ == NetworkState::Failed || state_ == NetworkState::Retrying)
            ShowFailure();
        else
            SetState(NetworkState::Disconnected);
        break;
    }
}

void NetworkLabel::ShowFailure() {
    SetState(clientSystem_ && clientSystem_->IsRetrying() ? NetworkState::Retrying
                                                          : NetworkState::Failed);
}

// Repaints even when the state is the same, because the client's message, and with it the tooltip,
// may have changed.
void NetworkLabel::SetState(NetworkState state) {
    state_ = state;
    ShowState();
}

void NetworkLabel::ShowState() {
    label_->setText(ResourceText(StateTextKey(state_)));
    // The Window colour becomes visible because the constructor turned on autoFillBackground for
    // the inner label.
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, BackgroundColor());
    palette.setColor(QPalette::WindowText, TextColor());
    label_->setPalette(palette);
    QString tip;
    if ((state_ == NetworkState::Failed || state_ == NetworkState::Offline ||
         state_ == NetworkState::Retrying) &&
        clientSystem_)
        tip = clientSystem_->LastMessage();
    // Set in every state, so that an empty tip removes the reason of an earlier failure.
    setToolTip(tip);
}

} // namespace kavro::controls
