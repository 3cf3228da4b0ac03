#pragma once

#include "ChangesData.h"
#include "store/StoreTypes.h"

namespace kavro::client {

class ClientSession;

// The queue of changes of one client. Each call is checked when it is made
// and queued in order; a call that cannot be stored (an id that is not a
// runner or team id, a command word with a comma, name and value lists of
// different lengths) is reported at once and makes the whole commit fail, so
// that a registration never reaches the event in part. A commit also takes
// the operation log lines added since the last one into its queue: they are
// stored in the same transaction, kept with the queue when it is refused and
// dropped with it by DiscardChanges.
class ChangesDataImpl final : public ChangesData {
    Q_OBJECT
public:
    explicit ChangesDataImpl(ClientSession* session, QObject* parent = nullptr);

    void AddExtraCommand(const QString& dataClassName, const QString& commandName,
                         const QString& data) override;
    void ChangeRunnerPersonal(const QString& runnerId, const QString& name1, const QString& name2,
                              const QString& club1, const QString& club2, const QString& country1,
                              const QString& country2, int age, int sex) override;
    void ChangeRunnerCard(const QString& runnerId, int cardNumber,
                          const QString& cardMemo) override;
    void ChangeRunnerPhoneNumber(const QString& runnerId, const QString& phone) override;
    void ChangeRunnerMemo(const QString& runnerId, const QString& memo) override;
    void SetTeamFlagFieldsA(const QStringList& names) override;
    void SetTeamFlagFieldsB(const QStringList& names) override;
    void ChangeTeamFlags(const QString& teamId, const QStringList& namesB,
                         const QList<bool>& valuesB, const QStringList& namesA,
                         const QList<bool>& valuesA) override;
    void ChangeTeamName(const QString& teamId, const QString& name) override;
    bool CommitChanges() override;
    int PendingCount() const override { return static_cast<int>(queue_.size()); }
    void DiscardChanges() override { queue_.clear(); }

private:
    struct Queued {
        StoreChange change;
        QString refusal; // why it cannot be stored; empty when it can
    };

    void Enqueue(StoreChange change, const QString& refusal = QString());
    void TakeLogLines();
    // The runner or team number of an id, or 0 with the refusal filled.
    int RunnerNumber(const QString& runnerId, QString* refusal) const;
    int TeamNumber(const QString& teamId, QString* refusal) const;

    ClientSession* session_;
    QList<Queued> queue_;
};

} // namespace kavro::client
