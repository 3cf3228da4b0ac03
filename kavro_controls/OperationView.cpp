/*
 * Lists the operation log of the client's own terminal, newest line on top, under a caption with
 * the event code. Connection events lead to FollowOperationLog, which attaches to the client's
 * current log, and each LinesChanged of that log leads to Refresh. Refresh compares the log with
 * shownSequences_, the sequence numbers of the lines already listed, and either adds the new lines
 * or rebuilds the list. shownSequences_ runs in log order, the reverse of the rows, and must
 * change together with them.
 */
#include "OperationView.h"

#include "ClientSystem.h"
#include "ControlTexts.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "ExtraDataSystem.h"
#include "Runner.h"
#include "TextResources.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kavro::controls {

namespace {

// These indexes must match the order of the header labels and of the texts given to each item in
// NewLineItem.
constexpr int kTimeColumn = 0;
constexpr int kTextColumn = 1;

const QString kRunnerIdPrefix = QStringLiteral("RUNNER_");

} // namespace

// The item has no parent yet; the caller must insert it into the list, which then owns it. The
// runner is looked up here, so a row keeps its text until the list is rebuilt.
QTreeWidgetItem* OperationView::NewLineItem(const kavro::OperationLine& line) const {
    const QString text = DisplayText(line);
    auto* item = new QTreeWidgetItem({FormatTime(line.time), text});
    item->setToolTip(kTextColumn, text);
    return item;
}

QString OperationView::DisplayText(const kavro::OperationLine& line) const {
    if (line.kind != OperationLog::kRunnerLine || !line.code.startsWith(kRunnerIdPrefix))
        return line.text;
    kavro::EventSystem* events = clientSystem_ ? clientSystem_->EventSystem() : nullptr;
    const RunnerPtr runner =
        events && events->DataSystem() ? events->DataSystem()->Runner(line.code) : nullptr;
    // When the runner can't be found, the rest of the code stands in for the number: "RUNNER_17"
    // with the text "started" gives "(17) started".
    const QString number = runner ? runner->RunnerNumberToString(QStringLiteral("(000)"))
                                  : u'(' + line.code.mid(kRunnerIdPrefix.size()) + u')';
    return number + u' ' + line.text;
}

OperationView::OperationView(QWidget* parent) : kavro::ctlOperationView(parent) {
    eventLabel_ = new QLabel(this);
    eventLabel_->setTextFormat(Qt::PlainText);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderLabels(
        {ResourceText(texts::kOperationTime), ResourceText(texts::kOperationText)});
    list_->setRootIsDecorated(false);
    // Lets the tree measure one row for all of them, which keeps long logs quick to lay out; every
    // row must therefore be equally high.
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(kTimeColumn, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(eventLabel_);
    layout->addWidget(list_);
    ShowEventCode();
}

// Converts to local time; an invalid time gives an empty cell.
QString OperationView::FormatTime(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString();
}

void OperationView::SetClientSystem(kavro::ClientSystem* clientSystem) {
    for (const QMetaObject::Connection& connection : clientConnections_)
        disconnect(connection);
    clientConnections_.clear();
    clientSystem_ = clientSystem;
    if (clientSystem) {
        // The log may be another one (or read anew) after each change of the connection.
        const auto follow = [this] { FollowOperationLog(); };
        clientConnections_ = {
            connect(clientSystem, &ClientSystem::Initialized, this, follow),
            connect(clientSystem, &ClientSystem::Connected, this, follow),
            connect(clientSystem, &ClientSystem::Disconnected, this, follow),
            connect(clientSystem, &QObject::destroyed, this, follow),
        };
    }
    // Also needed without a client: it detaches the old log and empties the list.
    FollowOperationLog();
}

void OperationView::SetEventCode(const QString& eventCode) {
    eventCode_ = eventCode;
    ShowEventCode();
}

void OperationView::ShowEventCode() {
    // Without a code of its own the view names the event its client is on.
    QString code = eventCode_;
    if (code.isEmpty() && clientSystem_ && clientSystem_->ExtraDataSystem() &&
        clientSystem_->ExtraDataSystem()->EventDefinition())
        code = clientSystem_->ExtraDataSystem()->EventDefinition()->EventCode();
    const QString caption = ResourceText(texts::kOperationEvent);
    eventLabel_->setText(code.isEmpty() ? caption : caption + QLatin1Char(' ') + code);
}

void OperationView::FollowOperationLog() {
    kavro::OperationLog* log = clientSystem_ ? clientSystem_->OperationLog() : nullptr;
    // Connects only when the log object differs, since a second connection to the same log would
    // run Refresh twice per change. The refresh below still runs for the same log, whose lines may
    // have been read anew.
    if (log != operationLog_) {
        disconnect(logConnection_);
        operationLog_ = log;
        if (log)
            logConnection_ = connect(log, &OperationLog::LinesChanged, this, [this] { Refresh(); });
    }
    ShowEventCode();
    Refresh();
}

QList<kavro::OperationLine> OperationView::ClientLines() const {
    if (!operationLog_)
        return {};
    const QList<kavro::OperationLine> lines = operationLog_->Lines();
    kavro::EventSystem* events = clientSystem_ ? clientSystem_->EventSystem() : nullptr;
    const QString terminal =
        events && events->EventInfo() ? events->EventInfo()->TerminalName() : QString();
    // Without a terminal name there is nothing to filter by, so the lines of all terminals are
    // shown.
    if (terminal.isEmpty())
        return lines;
    QList<kavro::OperationLine> own;
    for (const kavro::OperationLine& line : lines)
        if (line.terminal == terminal)
            own.append(line);
    return own;
}

void OperationView::Refresh() {
    const QList<kavro::OperationLine> lines = ClientLines();
    // New lines are only added on top when the lines shown are still the
    // first ones of the log. A list that ends in a line without a sequence
    // number (of a log that lists lines before they are stored) is read anew.
    const qsizetype shown = shownSequences_.size();
    // Example: 4, 5, 6 are shown and the log holds 4, 5, 6, 9. The third line is still 6 and the
    // first still 4, so only 9 is added. If the log holds 5, 6, 9 instead, the third line is 9 and
    // the list is rebuilt. The size test comes first because it keeps at() within range.
    const bool onlyAppended =
        shown == 0 || (lines.size() >= shown && shownSequences_.last() != 0 &&
                       lines.at(shown - 1).sequence == shownSequences_.last() &&
                       lines.first().sequence == shownSequences_.first());
    if (!onlyAppended) {
        Rebuild(lines);
        return;
    }
    // Each line goes in at row 0, so the last one of the log ends up on top.
    for (qsizetype i = shown; i < lines.size(); ++i) {
        list_->insertTopLevelItem(0, NewLineItem(lines.at(i)));
        shownSequences_.append(lines.at(i).sequence);
    }
}

void OperationView::Rebuild(const QList<kavro::OperationLine>& lines) {
    list_->clear();
    shownSequences_.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    // Walks the log backwards to get the newest line first, while the sequence numbers below are
    // stored forwards, as Refresh expects them.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        items.append(NewLineItem(*line));
    for (const kavro::OperationLine& line : lines)
        shownSequences_.append(line.sequence);
    list_->addTopLevelItems(items);
}

int OperationView::LineCount() const {
    return list_->topLevelItemCount();
}

// Row 0 is the newest line; a row outside the list gives an empty string.
QString OperationView::TimeText(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->text(kTimeColumn) : QString();
}

QString OperationView::LineText(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->text(kTextColumn) : QString();
}

} // namespace kavro::controls
