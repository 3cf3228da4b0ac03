#pragma once

#include "ClientSystem.h"
#include "Controls.h"
#include "OperationLog.h"

#include <QMetaObject>
#include <QPointer>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kavro::controls {

// A live list of the operation log lines of its client system that were
// written on this workstation (the terminal of the client's event info):
// time and text, newest first. A runner line (OperationLog::AddRunner) shows
// the runner's number before its text, "(1001) Sato Hanako", so that a
// sprint registration names the runner it went to. New lines are put on top
// as the log reports
// them; a log that changed in another way (another event, fewer lines) is
// read anew.
class OperationView : public kavro::ctlOperationView {
public:
    explicit OperationView(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    // The event the view belongs to, shown above the list.
    void SetEventCode(const QString& eventCode) override;
    QString EventCode() const { return eventCode_; }

    int LineCount() const;
    // Time and text of the shown line at the row (0 = newest).
    QString TimeText(int row) const;
    QString LineText(int row) const;

    static QString FormatTime(const QDateTime& time);
    // The text a line is shown with.
    QString DisplayText(const kavro::OperationLine& line) const;

private:
    QTreeWidgetItem* NewLineItem(const kavro::OperationLine& line) const;
    void FollowOperationLog();
    void Refresh();
    QList<kavro::OperationLine> ClientLines() const;
    void Rebuild(const QList<kavro::OperationLine>& lines);
    void ShowEventCode();

    QPointer<kavro::ClientSystem> clientSystem_;
    QPointer<kavro::OperationLog> operationLog_;
    QList<QMetaObject::Connection> clientConnections_;
    QMetaObject::Connection logConnection_;
    QString eventCode_;
    // Sequence numbers of the lines shown, oldest first.
    QList<qint64> shownSequences_;
    QLabel* eventLabel_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace kavro::controls
