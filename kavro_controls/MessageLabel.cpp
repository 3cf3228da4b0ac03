#include "MessageLabel.h"

#include "ClientSystem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kavro::controls {

MessageLabel::MessageLabel(QWidget* parent) : kavro::ctlMessageLabel(parent) {
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setTextFormat(Qt::PlainText);
    label_->setFrameShape(QFrame::Panel);
    label_->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

QString MessageLabel::Text() const {
    return label_->text();
}

void MessageLabel::SetClientSystem(kavro::ClientSystem* clientSystem) {
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    clientSystem_ = clientSystem;
    if (clientSystem) {
        const auto reread = [this] { ReadClientMessage(); };
        connections_ = {
            connect(clientSystem, &ClientSystem::MessageChanged, this,
                    [this](const QString& message) { ShowMessage(message); }),
            // The reason of a failed or lost connection may come with the event.
            connect(clientSystem, &ClientSystem::ConnectFailed, this, reread),
            connect(clientSystem, &ClientSystem::Disconnected, this, reread),
            connect(clientSystem, &QObject::destroyed, this, [this] { ShowMessage(QString()); }),
        };
    }
    ReadClientMessage();
}

void MessageLabel::ReadClientMessage() {
    ShowMessage(clientSystem_ ? clientSystem_->LastMessage() : QString());
}

void MessageLabel::ShowMessage(const QString& message) {
    // One line: line breaks of a longer message become spaces.
    QString line = message;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    label_->setText(line);
    setToolTip(message);
}

} // namespace kavro::controls
