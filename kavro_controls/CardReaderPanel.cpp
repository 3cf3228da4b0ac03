/*
 * Follows one read-out channel and shows what it reports as a text beside a table of punches.
 * SetSystem only stores the client and the reader kind; Prepare then binds the panel to the
 * channel and must be called again after either changes. From there the channel's signals drive
 * the display. Each handler returns at once while the panel is inactive, so a report that arrives
 * then is dropped, not shown later.
 */
#include "CardReaderPanel.h"

#include "CardReaderSystem.h"
#include "ClientSystem.h"
#include "NumberText.h"
#include "Runner.h"
#include "TextResources.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace kavro::controls {

namespace {
QString ClockText(double dateTime) {
    return dateTime == kNoDateTime ? QStringLiteral("--:--:--") : DayClockText(dateTime);
}

// Hours are not wrapped and get no leading zero: 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2
// and 3725 % 60 = 5, so "1:02:05". A negative count is treated as no time.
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
    auto* layout = new QHBoxLayout(this);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setWordWrap(true);
    // Starts without rows and is hidden below; FillPunches makes it visible with the first
    // read-out. Column 0 is the code and column 1 the time, an order PunchRows relies on.
    punches_ = new QTableWidget(0, 2, this);
    punches_->setHorizontalHeaderLabels(
        {ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_COLUMN_CODE")),
         ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_COLUMN_TIME"))});
    punches_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    punches_->setSelectionMode(QAbstractItemView::NoSelection);
    punches_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    punches_->hide();
    layout->addWidget(text_, 3);
    layout->addWidget(punches_, 2);
}

void CardReaderPanel::SetSystem(kavro::ClientSystem* clientSystem, int readerKind) {
    client_ = clientSystem;
    kind_ = readerKind;
}

void CardReaderPanel::Prepare() {
    // The old connections go first; otherwise a second Prepare would run each handler twice for
    // one signal, or keep listening to an earlier channel. On the first call the handles are empty
    // and disconnecting them does nothing.
    disconnect(reading_);
    disconnect(processed_);
    disconnect(wrongKind_);
    disconnect(notStored_);
    text_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_WAITING")));
    punches_->hide();
    // Without a client or a channel the panel keeps the waiting text and stays unconnected.
    if (!client_)
        return;
    CardReaderSystem* readers = client_->CardReaderSystem();
    // Every kind other than 0 means channel B.
    CardReaderChannel* channel = kind_ == 0 ? readers->ChannelA() : readers->ChannelB();
    if (!channel)
        return;
    reading_ = connect(channel, &CardReaderChannel::Reading, this,
                       [this](int number) { ShowReading(number); });
    processed_ = connect(channel, &CardReaderChannel::Processed, this,
                         [this](const FootReadout& readout) { ShowReadout(readout); });
    wrongKind_ =
        connect(channel, &CardReaderChannel::WrongKind, this,
                [this](int number, int kind, int channelKind) {
                    ShowRefusal(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_WRONG_KIND"))
                                    .arg(number)
                                    .arg(kind)
                                    .arg(channelKind));
                });
    notStored_ =
        connect(channel, &CardReaderChannel::NotStored, this, [this](int number, const QString&) {
            ShowRefusal(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_NOT_STORED")).arg(number));
        });
}

QString CardReaderPanel::Text() const {
    return text_->text();
}

// Both cells of each row exist because FillPunches sets them together. Hiding the table keeps its
// rows, so the punches of the last read-out are returned even while it is hidden.
QStringList CardReaderPanel::PunchRows() const {
    QStringList rows;
    for (int row = 0; row < punches_->rowCount(); ++row)
        rows << punches_->item(row, 0)->text() + u' ' + punches_->item(row, 1)->text();
    return rows;
}

void CardReaderPanel::ShowReading(int cardNumber) {
    if (!active_)
        return;
    text_->setText(ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_READING")).arg(cardNumber));
    // The table may still hold the previous card's punches, which must not stand beside the new
    // card number.
    punches_->hide();
}

void CardReaderPanel::ShowRefusal(const QString& text) {
    if (!active_)
        return;
    text_->setText(text);
    punches_->hide();
}

void CardReaderPanel::FillPunches(const FootReadout& readout) {
    punches_->setRowCount(static_cast<int>(readout.punches.size()));
    for (int row = 0; row < punches_->rowCount(); ++row) {
        const CardPunch& punch = readout.punches[row];
        auto* code = new QTableWidgetItem(QString::number(punch.controlCode));
        auto* time = new QTableWidgetItem(ClockText(punch.time));
        code->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item and deletes the one it replaces.
        punches_->setItem(row, 0, code);
        punches_->setItem(row, 1, time);
    }
    punches_->verticalHeader()->setDefaultSectionSize(punches_->fontMetrics().height() + 4);
    punches_->show();
}

namespace {

QString RunnerText(const FootReadout& readout) {
    // A runner number above 0 settles the matter; only without one are several holders listed,
    // such as "12 Ann, 15 Ben". A single holder without that number falls through to the no-runner
    // text.
    if (readout.runnerNumber > 0)
        return QStringLiteral("%1 %2").arg(readout.runnerNumber).arg(readout.runnerName);
    if (readout.holders.size() > 1) {
        QStringList names;
        for (const RunnerPtr& runner : readout.holders)
            names << QStringLiteral("%1 %2").arg(runner->RunnerNumber()).arg(runner->RunnerName());
        return ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_HOLDERS"))
            .arg(readout.holders.size())
            .arg(names.join(QStringLiteral(", ")));
    }
    return ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_NO_RUNNER"));
}

QString StatusText(const QString& status) {
    // The status is part of the resource key, so a new status value needs a text under its own
    // key.
    return ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_STATUS_%1").arg(status));
}

} // namespace

void CardReaderPanel::ShowReadout(const FootReadout& readout) {
    if (!active_)
        return;
    QStringList lines;
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_CARD")).arg(readout.cardNumber);
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_RUNNER")).arg(RunnerText(readout));
    lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_TIMES"))
                 .arg(ClockText(readout.startTime), ClockText(readout.finishTime),
                      DurationText(readout.runningSeconds));
    if (readout.holders.size() <= 1)
        lines << StatusText(readout.status);
    if (!readout.missing.isEmpty()) {
        QStringList codes;
        for (int code : readout.missing)
            codes << QString::number(code);
        lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_MISSING")).arg(codes.join(u' '));
    }
    // A read-out need not replace an earlier one, so `replaced` may be empty and is tested before
    // its fields are read.
    if (readout.replaced)
        lines << ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_REPLACES"))
                     .arg(readout.replaced->cardNumber)
                     .arg(StatusText(readout.replaced->resultText),
                          DurationText(readout.replaced->runningSeconds),
                          ClockText(readout.replaced->finishTime));
    text_->setText(lines.join(u'\n'));
    FillPunches(readout);
}

} // namespace kavro::controls
