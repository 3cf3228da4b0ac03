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

#include <memory>
#include <optional>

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
//
// The panel shows only what the event holds: until a readout's result is
// stored it shows the card, the runner and the punches with a note that it
// is not registered yet, and no points; the result appears once it is stored
// (also later, by the pending store, while the readout is still on show). A
// result that replaced the runner's result of another readout says so. An
// assignment that the official declines to let replace a result leaves the
// card unknown and the assignment box ready, as before the question.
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
    // What the event has not (yet) taken, or what a stored result replaced.
    QLabel* lblNote = nullptr;
    QWidget* picResult = nullptr;
    QTableView* grdResult = nullptr;
    ctlCardUserInput* pnlNumberInput = nullptr;
    const ReadoutList& Readouts() const { return readouts_; }
    QStandardItemModel& PunchModel() { return punchModel_; }

    void ShowResult(ScoreCardResult& result);
    // The readout, runner and punches without points, and why there is no
    // result yet.
    void ShowPending(ScoreCardResult& result, const QString& note);
    // The stored result, what it replaced, and the assignment box for a card
    // that is no runner's.
    void ShowStored(ScoreCardResult& result, const std::optional<ReplacedResult>& replaced);

signals:
    // The journal's pending entries may have changed; `reason` tells why the
    // latest Score-O readout was kept (empty when none was). The main window
    // shows the station's pending count from it.
    void PendingChanged(const QString& reason);
    // The event stored the result of a readout of a runner of the card (not
    // of an unknown card): at once, after a pending wait, or after the
    // official assigned the card.
    void ReadoutStored(int cardNumber);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using ResultPtr = std::shared_ptr<ScoreCardResult>;

    // The readouts and storing them (ctlExtScoreCardReader.cpp).
    void FixSize();
    void LoadKnownReadouts();
    ResultPtr NewResult(const PhysicalCardDataPtr& readout, const QString& runnerId = QString());
    // The card record of a readout of either kind.
    static CardRecordPtr RecordOf(const PhysicalCardData& readout);
    bool EventConnected() const;
    QString EventName() const;
    // A new readout (or none) on show: answers for earlier ones no longer
    // change the display.
    void NextDisplay(qint64 seq);
    void SaveEntry(qint64 seq, const ResultPtr& result, bool overwrite, bool registerReadout,
                   bool onDisplay);
    void SaveDone(qint64 seq, const ResultPtr& result, const SaveOutcome& outcome, quint64 display);
    void FlushPending();
    void mClientSystem_Connected();
    void mClientSystem_OnlineChanged(bool online);
    void mCardData_GotCard(const CardItemPtr& CardItem);

    // A card that no runner uses (ctlExtScoreCardReader_Assignment.cpp).
    void OfferAssignment(const PhysicalCardDataPtr& readout, bool again = false);
    void AskReplace(qint64 seq, const ResultPtr& result,
                    const std::optional<ReplacedResult>& inTheWay, bool onDisplay);
    void pnlNumberInput_RunnerChosen(int reserved, const CardItemPtr& card,
                                     const RunnerPtr& runner);
    void pnlNumberInput_Cancelled();

    // What the panel shows (ctlExtScoreCardReader_Display.cpp).
    void BuildLayout();
    QLabel* AddRow(int y, const QString& captionKey, QLabel** value, quint32 valueColour);
    void ClearDisplay();
    void SetNote(const QString& text);
    void FillPunchGrid(QTableView* grid, ScoreCardResult& result, bool withPoints = true);
    void ShowManualMarks(const ScoreRunnerPtr& scoreRunner);
    // Every text of the panel fitted into its place: wrapped, and in a
    // smaller font where the configured one would not fit.
    void FitTexts();
    void RememberFontSizes();
    void FitPunchGrid(QTableView* grid);

    ScoreSystem* scoreSystem_ = nullptr;
    QPointer<ClientSystem> mClientSystem;
    QPointer<CardData> mCardData;
    ReadoutList readouts_;
    bool busy_ = false;
    QStandardItemModel punchModel_;
    ReadoutJournal journal_;
    QSet<qint64> inFlight_; // entries whose store call has not answered
    QSet<qint64> asking_;   // entries whose replace question is open
    qint64 flushing_ = 0;   // the pending entry being stored again
    QTimer retry_;
    quint64 displayId_ = 0;       // which readout is on show
    qint64 shownSeq_ = 0;         // its journal entry (0: none)
    PhysicalCardDataPtr offered_; // the card in the assignment box
};

} // namespace kavro
