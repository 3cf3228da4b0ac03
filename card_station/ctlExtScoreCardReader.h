#pragma once

#include "ForwardDeclarations.h"
#include "KeyedList.h"
#include "ReadoutJournal.h"
#include "ScoreCardResult.h"

#include <QPointer>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

class QLabel;
class QTableView;

namespace kavro {

class ctlCardUserInput;

using ReadoutList = KeyedList<PhysicalCardDataPtr>;

// The station's read-out panel of the Score-O event: registers new readouts
// with the Score-O client, has the client library evaluate and store them,
// offers unknown cards for assignment, and shows the outcome.
//
// Every readout goes into the station's journal (ReadoutJournal) first. The
// event is written to without waiting; a readout the event did not store (not
// connected, out of reach, busy) stays pending in the journal and is stored
// by itself once the event answers again, after a restart of the station too.
class ctlExtScoreCardReader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 11205;
    static constexpr int kHeightTwips = 3225;
    static constexpr int kRetryMs = 3000;

    explicit ctlExtScoreCardReader(QWidget* parent = nullptr);
    ~ctlExtScoreCardReader() override;

    // Opens the journal; DataSet opens the user's default journal unless
    // one was opened before.
    bool OpenJournal(const QString& path, QString* error);
    // The station's journal, of its Foot-O readouts too.
    ReadoutJournal& Journal() { return journal_; }
    void DataSet(ScoreSystem* ScoreSystemObject);
    void GettingCardData(const int& aCardNumber);
    void GotCardData(PhysicalCardDataPtr PhysicalCardData);

    // Kind-0 readouts enter the list once by ReadoutKey. A known key replaces
    // the caller's readout by the stored one and gives false; a new one is
    // added and gives true; kind 1 gives false and stores nothing.
    static bool RememberReadout(PhysicalCardDataPtr& readout, ReadoutList& list);

    // Shown for tests and the main window.
    QLabel* lblCardNumber = nullptr;
    QLabel* lblRunnerName = nullptr;
    QLabel* lblFinishTime = nullptr;
    QLabel* lblRaw = nullptr;
    QLabel* lblAdjust = nullptr;
    QLabel* lblResult = nullptr;
    QLabel* lblManualEdit = nullptr;
    QWidget* picResult = nullptr;
    QTableView* grdResult = nullptr;
    ctlCardUserInput* pnlNumberInput = nullptr;
    const ReadoutList& Readouts() const { return readouts_; }
    QStandardItemModel& PunchModel() { return punchModel_; }

    void ShowResult(ScoreCardResult& result);

signals:
    // The journal's pending entries may have changed; `reason` tells why the
    // latest Score-O readout was kept (empty when none was). The main window
    // shows the station's pending count from it.
    void PendingChanged(const QString& reason);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void AddRow(int y, const QString& captionKey, QLabel** value, quint32 valueColour);
    void LoadKnownReadouts();
    void ClearDisplay();
    void FillPunchGrid(QTableView* grid, ScoreCardResult& result);
    void FixSize();
    std::unique_ptr<ScoreCardResult> NewResult(const PhysicalCardDataPtr& readout);

    bool EventConnected() const;
    QString EventName() const;
    void ShowUnregistered(ScoreCardResult& result);
    void SaveEntry(qint64 seq, ScoreCardResult& result, bool overwrite, bool registerReadout);
    void SaveDone(qint64 seq, SaveResult saved, const QString& reason, const QString& runner);
    void AskReplace(qint64 seq, const QString& runner);
    void FlushPending();

    void mClientSystem_Connected();
    void mClientSystem_OnlineChanged(bool online);
    void mCardData_GotCard(const CardItemPtr& CardItem);
    void pnlNumberInput_RunnerChosen(int reserved, const CardItemPtr& card,
                                     const RunnerPtr& runner);
    void pnlNumberInput_Cancelled();

    ScoreSystem* scoreSystem_ = nullptr;
    QPointer<ClientSystem> mClientSystem;
    QPointer<CardData> mCardData;
    ReadoutList readouts_;
    bool busy_ = false;
    QStandardItemModel punchModel_;
    ReadoutJournal journal_;
    QSet<qint64> inFlight_; // entries whose store call has not answered
    qint64 flushing_ = 0;   // the pending entry being stored again
    QTimer retry_;
};

} // namespace kavro
