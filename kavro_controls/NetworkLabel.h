#pragma once

#include "ClientSystem.h"
#include "Controls.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>

class QLabel;

namespace kavro::controls {

enum class NetworkState { Disconnected, Connecting, Connected, Offline, Failed, Retrying };
// Every state the label can show.
inline constexpr NetworkState kNetworkStates[] = {
    NetworkState::Disconnected, NetworkState::Connecting, NetworkState::Connected,
    NetworkState::Offline,      NetworkState::Failed,     NetworkState::Retrying};

// Shows the connection state of its client system as a short text on a
// coloured ground: grey disconnected, yellow connecting, green connected,
// orange while connected but the event is out of reach (offline) and while
// a failed connection is tried again by itself (retrying), red when the last
// connection attempt failed. The reason of a failure, of being offline or of
// retrying is its tooltip (the message label shows it as well). It follows
// the client's events by itself; without a client it shows "disconnected".
// Its size hint holds the longest text of all its states, so that a window
// laid out for it never cuts one off.
class NetworkLabel : public kavro::ctlNetworkLabel {
public:
    explicit NetworkLabel(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    NetworkState State() const { return state_; }
    QString Text() const;
    QColor BackgroundColor() const;
    QColor TextColor() const;

    // The text resource key and the colours (0x00BBGGRR) of a state.
    static QString StateTextKey(NetworkState state);
    static quint32 StateBackColor(NetworkState state);
    static quint32 StateForeColor(NetworkState state);

private:
    void SetState(NetworkState state);
    // Failed, or retrying when the client tries again by itself.
    void ShowFailure();
    void ShowState();
    void ReadClientState();

    QPointer<kavro::ClientSystem> clientSystem_;
    QList<QMetaObject::Connection> connections_;
    NetworkState state_ = NetworkState::Disconnected;
    QLabel* label_ = nullptr;
};

} // namespace kavro::controls
