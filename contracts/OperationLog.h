#pragma once

#include "ForwardDeclarations.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace kavro {

struct OperationLine {
    qint64 sequence = 0;
    QDateTime time;
    QString terminal;
    int kind = 0;
    QString code;
    QString text;
};

// The operation log of one client: lines are kept in order and stored with the
// terminal and the time; nothing is lost.
class OperationLog : public QObject {
    Q_OBJECT
public:
    // The kind of the lines AddRunner adds; their code is the runner's id.
    static constexpr int kRunnerLine = 2;

    using QObject::QObject;
    ~OperationLog() override = default;

    virtual void Add(int kind, const QString& code, const QString& text) = 0;
    virtual void AddRunner(const RunnerPtr& runner, const QString& text) = 0;
    virtual void Flush() = 0;
    // The lines of this event, oldest first.
    virtual QList<OperationLine> Lines() const = 0;

signals:
    void LinesChanged();
};

} // namespace kavro
