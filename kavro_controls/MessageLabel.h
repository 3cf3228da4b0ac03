#pragma once

#include "ClientSystem.h"
#include "Controls.h"

#include <QMetaObject>
#include <QPointer>

class QLabel;

namespace kavro::controls {

// Shows the latest message of its client system (why a connection failed,
// what the client is doing) on one line; the whole text is in the tool tip.
class MessageLabel : public kavro::ctlMessageLabel {
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    QString Text() const;

private:
    void ShowMessage(const QString& message);
    void ReadClientMessage();

    QPointer<kavro::ClientSystem> clientSystem_;
    QList<QMetaObject::Connection> connections_;
    QLabel* label_ = nullptr;
};

} // namespace kavro::controls
