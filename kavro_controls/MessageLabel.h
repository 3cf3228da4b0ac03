#pragma once

#include "ClientSystem.h"
#include "Controls.h"

#include <QMetaObject>
#include <QPointer>

class QLabel;

namespace kavro::controls {

// Shows the latest message of its client system (why a connection failed,
// what the client is doing) on one line; a text wider than the label ends in
// "…", and the whole text is in the tool tip. The text never makes the label
// (or its window) wider.
class MessageLabel : public kavro::ctlMessageLabel {
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    // The whole message line, and what the label shows of it.
    QString Text() const;
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMessage(const QString& message);
    void ElideToWidth();
    void ReadClientMessage();

    QPointer<kavro::ClientSystem> clientSystem_;
    QList<QMetaObject::Connection> connections_;
    QLabel* label_ = nullptr;
    QString line_;
};

} // namespace kavro::controls
