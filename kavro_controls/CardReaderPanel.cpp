#include "CardReaderPanel.h"

#include "CardReaderSystem.h"
#include "ClientSystem.h"
#include "FootCardChannel.h"
#include "TextResources.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace kavro::controls {

namespace {
QString ClockText(double dateTime) {
    if (dateTime == kNoDateTime)
        return QStringLiteral("--:--:--");
    const qint64 ms =
        static_cast<qint64>((dateTime - static_cast<qint64>(dateTime)) * 86400000.0 + 0.5);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000))
        .toString(QStringLiteral("HH:mm:ss"));
}

QString DurationText(int seconds) {
    if (seconds < 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

CardReaderPanel::CardReaderPanel(QWidget* parent) : ctlCardReader(parent) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setWordWrap(true);
    layout->addWidget(text_);
}

void CardReaderPanel::SetSystem(kavro::ClientSystem* clientSystem, int readerKind) {
    client_ = clientSystem;
    kind_ = readerKind;
}

void CardReaderPanel::Prepare() {
    disconnect(reading_);
    disconnect(processed_);
    text_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_WAITING")));
    if (!client_)
        return;
    CardReaderSystem* readers = client_->CardReaderSystem();
    auto* channel = dynamic_cast<client::FootCardChannel*>(kind_ == 0 ? readers->ChannelA()
                                                                      : readers->ChannelB());
    if (!channel)
        return;
    reading_ = connect(channel, &client::FootCardChannel::Reading, this,
                       [this](int number) { ShowReading(number); });
    processed_ = connect(channel, &client::FootCardChannel::Processed, this,
                         [this](const client::FootReadout& readout) { ShowReadout(readout); });
}

QString CardReaderPanel::Text() const {
    return text_->text();
}

void CardReaderPanel::ShowReading(int cardNumber) {
    if (active_)
        text_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_READING")).arg(cardNumber));
}

void CardReaderPanel::ShowReadout(const client::FootReadout& readout) {
    if (!active_)
        return;
    QStringList lines;
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_CARD")).arg(readout.cardNumber);
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_RUNNER"))
                 .arg(
                     readout.runnerNumber > 0
                         ? QStringLiteral("%1 %2").arg(readout.runnerNumber).arg(readout.runnerName)
                         : ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_NO_RUNNER")));
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_TIMES"))
                 .arg(ClockText(readout.startTime), ClockText(readout.finishTime),
                      DurationText(readout.runningSeconds));
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_STATUS_%1").arg(readout.status));
    if (!readout.missing.isEmpty()) {
        QStringList codes;
        for (int code : readout.missing)
            codes << QString::number(code);
        lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_MISSING")).arg(codes.join(u' '));
    }
    text_->setText(lines.join(u'\n'));
}

} // namespace kavro::controls
