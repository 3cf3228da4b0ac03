#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kavro {

// Sends changes to the event. Every change call is queued in order;
// CommitChanges applies the whole queue at once, all or nothing. Extra
// commands come back to every client of the event, this one included, as
// GotExtraChangesData records: LineData is "sequence,terminal,time,COMMAND,
// word1,word2,..." where the words are the command data split at "/zq2wd/".
class ChangesData : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChangesData() override = default;

    virtual void AddExtraCommand(const QString& dataClassName, const QString& commandName,
                                 const QString& data) = 0;
    virtual void ChangeRunnerPersonal(const QString& runnerId, const QString& name1,
                                      const QString& name2, const QString& club1,
                                      const QString& club2, const QString& country1,
                                      const QString& country2, int age, int sex) = 0;
    virtual void ChangeRunnerCard(const QString& runnerId, int cardNumber,
                                  const QString& cardMemo) = 0;
    virtual void ChangeRunnerPhoneNumber(const QString& runnerId, const QString& phone) = 0;
    virtual void ChangeRunnerMemo(const QString& runnerId, const QString& memo) = 0;
    virtual void SetTeamFlagFieldsA(const QStringList& names) = 0;
    virtual void SetTeamFlagFieldsB(const QStringList& names) = 0;
    virtual void ChangeTeamFlags(const QString& teamId, const QStringList& namesB,
                                 const QList<bool>& valuesB, const QStringList& namesA,
                                 const QList<bool>& valuesA) = 0;
    virtual void ChangeTeamName(const QString& teamId, const QString& name) = 0;
    // Applies the queue; false (and the queue kept, the reason in the client's
    // message) when nothing could be applied.
    virtual bool CommitChanges() = 0;
    // Number of queued, uncommitted changes.
    virtual int PendingCount() const = 0;
    // Drops the queue without applying it.
    virtual void DiscardChanges() = 0;

signals:
    void GotExtraChangesData(const QString& dataClassName, const QString& lineData, bool isInitData);
};

} // namespace kavro
