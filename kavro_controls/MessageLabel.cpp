#include "MessageLabel.h"

#include "ClientSystem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace kavro::controls {

MessageLabel::MessageLabel(QWidget* parent) : kavro::ctlMessageLabel(parent) {
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setTextFormat(Qt::PlainText);
    label_->setFrameShape(QFrame::Panel);
    label_->setFrameShadow(QFrame::Sunken);
    // The text is elided to the width the label gets, not the other way round.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

QString MessageLabel::Text() const {
    return line_;
}

QString MessageLabel::ShownText() const {
    return label_->text();
}

QSize MessageLabel::sizeHint() const {
    return minimumSizeHint();
}

// As high as one line; any width will do, the text is elided to it.
QSize MessageLabel::minimumSizeHint() const {
    const int frame = 2 * label_->frameWidth() + 2 * label_->margin();
    return {label_->fontMetrics().averageCharWidth() * 8 + frame,
            label_->fontMetrics().height() + frame + 4};
}

void MessageLabel::resizeEvent(QResizeEvent* event) {
    ctlMessageLabel::resizeEvent(event);
    ElideToWidth();
}

void MessageLabel::ElideToWidth() {
    const int room = label_->contentsRect().width() - 2 * label_->margin() - 2;
    label_->setText(room > 0 ? label_->fontMetrics().elidedText(line_, Qt::ElideRight, room)
                             : line_);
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
    line_ = line;
    ElideToWidth();
    setToolTip(message);
}

} // namespace kavro::controls
