/*
 * Declares an event store without a file behind it, whose contents are fixed constants, so that an
 * import meets the same event on each run. ReadChanges delivers the rows, while the overrides that
 * cannot be served return through Refuse, which writes the reason and gives false. No state is
 * kept between calls.
 */
#pragma once

// The event that the import harnesses import into: relay team 1 with three
// legs, runner 5 on its second leg and the sprint runner 9. Only reading the
// whole event is possible; everything else fails.

#include "store/EventStore.h"

namespace kavro::fuzz {

class FuzzEventStore final : public client::EventStore {
public:
    // ReadChanges builds its rows from these numbers. Legs count from 1, so kRelayRunnerLeg has to
    // stay within 1 to kTeamLegs, as leg 2 of 3 does.
    static constexpr int kTeam = 1;
    static constexpr int kTeamLegs = 3;
    static constexpr int kRelayRunner = 5;
    static constexpr int kRelayRunnerLeg = 2;
    static constexpr int kSprintRunner = 9;

    // A label only: this class opens no file of that name.
    QString Location() const override { return QStringLiteral("fuzz.kavro"); }
    bool ReadChanges(const client::StoreMarks& since, client::ChangeSet* out,
                     QString* error) override;

    bool ReadHeader(client::EventHeader*, QString* error) override { return Refuse(error); }
    bool ReadRecords(qint64, const QString&, QList<client::ExtraRecordRow>*,
                     QString* error) override {
        return Refuse(error);
    }
    bool ReadFile(const QString&, const QString&, std::optional<QByteArray>*,
                  QString* error) override {
        return Refuse(error);
    }
    bool ReadFileKeys(const QString&, const QString&, std::optional<client::FileKeys>*,
                      QString* error) override {
        return Refuse(error);
    }
    bool ReadCounts(client::StoreCounts*, QString* error) override { return Refuse(error); }
    bool CheckWhole(QString*, QString* error) override { return Refuse(error); }
    // The hash and the set stay as the caller passed them, so the result has to be looked at
    // before they are used.
    bool FindTeamsAndRunners(const QSet<int>&, const QSet<int>&, QHash<int, int>*, QSet<int>*,
                             QString* error) override {
        return Refuse(error);
    }
    bool OthersCommitted(bool*, QString* error) override { return Refuse(error); }
    bool Commit(const QList<client::StoreChange>&, const QString&, const QDateTime&,
                QString* error) override {
        return Refuse(error);
    }
    bool AppendLog(const QList<client::LogRow>&, QString* error) override { return Refuse(error); }
    using client::EventStore::Import;
    // On its own this override would hide any other Import overload of the base class; the using
    // declaration above keeps them callable.
    bool Import(const client::ImportRows&, QString* error) override { return Refuse(error); }
    bool AttachFile(const QString&, const QString&, const QByteArray&,
                    const std::optional<client::FileKeys>&, QString* error) override {
        return Refuse(error);
    }

private:
    static bool Refuse(QString* error);
};

} // namespace kavro::fuzz
