#pragma once

#include "CardRecordImpl.h"
#include "ScoreRules.h"

#include <QSqlQuery>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

namespace kavro::client {

struct StoredReadout {
    qint64 id = 0;
    QString key;
    int state = 0;
    QString terminal;
    ReadoutValues values;
};

struct CardReadRow {
    qint64 id = 0;
    QString terminal;
    qint64 readout = 0;
    int state = 0;
};

struct ScoreResultRow {
    qint64 readout = 0;
    int runner = 0; // 0 for an unknown card
    double finishTime = -1.0;
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    QString resultText;
};

struct ManualScore {
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
};

class SqlConnection;

// The card side of an event, on a connection that it may share with the
// event store of the same thread. Its commits reach the other clients like
// every other change of the event. Parameterised statements only; every
// write is one write transaction.
class CardStore {
public:
    explicit CardStore(std::shared_ptr<SqlConnection> connection);
    ~CardStore();
    // Opens a connection of its own to an event file or server database.
    static std::unique_ptr<CardStore> Open(const QString& location, QString* error);

    // Readouts
    bool ReadReadouts(qint64 afterId, QList<StoredReadout>* out, QString* error);
    std::optional<StoredReadout> ReadReadout(qint64 id, QString* error);
    // The stored readout with this key, 0 when none.
    qint64 FindReadout(const QString& key, QString* error);
    // Stores the readout unless one with the same key is stored (kind 0);
    // gives the readout's id, 0 on failure.
    qint64 StoreReadout(const ReadoutValues& values, const QString& terminal, QString* error);
    bool AddCardRead(const QString& terminal, qint64 readout, int state, QString* error);
    bool ReadCardReads(QList<CardReadRow>* out, QString* error);

    // Foot-O
    bool SetCourse(const QString& name, const QList<int>& controls, QString* error);
    bool SetRunnerCourse(int runner, const QString& course, QString* error);
    // The controls of the runner's course; nothing when the runner has none.
    std::optional<QList<int>> CourseOfRunner(int runner, QString* error);
    bool SaveFootResult(qint64 readout, int runner, const QString& status, int runningSeconds,
                        QString* error);

    // Score-O
    bool SetScoreCourse(const ScoreCourse& course, QString* error);
    bool ReadScoreCourse(ScoreCourse* course, QString* error);
    bool SetManualScore(int runner, const ManualScore& manual, QString* error);
    ManualScore ReadManualScore(int runner);
    bool SaveScoreResult(const ScoreResultRow& row, const QString& terminal, QString* error);
    bool ReadScoreResults(QList<ScoreResultRow>* out, QString* error);

private:
    QSqlQuery* Run(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    // Runs one statement in a write transaction of its own.
    bool Write(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    bool Begin(QString* error);
    bool Finish(bool ok, QString* error);
    static StoredReadout ReadoutFrom(const QSqlQuery& q);

    std::shared_ptr<SqlConnection> connection_;
};

} // namespace kavro::client
