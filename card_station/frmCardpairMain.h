#pragma once

#include "FootReadoutSender.h"
#include "FootRunnerChoice.h"
#include "SplitTicketPrinting.h"
#include "StillOutCount.h"
#include "ctlExtScoreCardReader.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kavro {

class ctlNetworkLabel;
class ctlMessageLabel;
class ctlDialog;
class ctlFloatButton;
class ctlSimpleCardReader;
class ctlCardReader;
class frmSelectEvent;

// The runners that use a card in the station's two events.
struct CardOwners {
    bool foot = false;
    bool score = false;
    QString footRunners; // the Foot-O runners' names, joined by commas
    QString scoreRunner;
};

// Which event a card belongs to: 0 none knows it, 1 Foot-O, 2 Score-O, 3 both.
// `choice` is the selected choice button (0 automatic, 1 Foot-O, 2 Score-O).
int DecideEventFromLookups(int choice, bool footKnows, bool scoreKnows);

// The twin card reader's main window: two event connections, one reader.
class frmCardpairMain : public QWidget {
    Q_OBJECT
public:
    explicit frmCardpairMain(QWidget* parent = nullptr);
    ~frmCardpairMain() override;

    void Init();
    // The events named on the command line for row 1 (Foot-O) and row 2
    // (Score-O), "" for none: a named event is connected as soon as its
    // client is ready when `connectAtStart`, else by the row's first
    // connect. Called before Init.
    void SetStartEvents(const QString& footEvent, const QString& scoreEvent, bool connectAtStart);
    void ManageCardData(PhysicalCardDataPtr PhysicalCardData, int aCardNumberType);

    // Which events know the card, and their runners.
    CardOwners OwnersOfCard(int cardNumber);
    // The page on show: 1 Foot-O, 2 Score-O.
    int PageOnShow() const;
    // The open event choice dialogs, oldest first.
    QList<frmSelectEvent*> OpenChoices() const;

    ReadoutList& Readouts() { return readouts_; }
    // The Foot-O readouts on their way to the event (created by Init).
    FootReadoutSender* FootReadouts() const { return footReadouts_; }
    ClientSystem* Client1() const { return mClientSystem1.get(); }
    ClientSystem* Client2() const { return mClientSystem2.get(); }

    std::array<QFrame*, 2> Shape1{};
    QFrame* Shape2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<ctlNetworkLabel*, 3> lblNetwork{};
    std::array<QLabel*, 3> lblEventName{};
    // How to connect the row ("press 接続"), beside the event name while the
    // row is not connected and names no event.
    std::array<QLabel*, 3> lblConnectHint{};
    std::array<QPushButton*, 3> cmdConnect{};
    std::array<QPushButton*, 3> cmdDisconnect{};
    std::array<QPushButton*, 3> cmdChooseEvent{};
    // The current result list of the row's event; usable while connected.
    std::array<QPushButton*, 3> cmdResults{};
    // "Still out: N" of the row's event, left of its Results button while
    // connected, and what keeps it current.
    std::array<QLabel*, 3> lblStillOut{};
    std::array<StillOutCount*, 3> stillOut{};
    std::array<ctlDialog*, 3> dlgClient{};
    std::array<ctlMessageLabel*, 3> lblMessage{};
    ctlSimpleCardReader* comReader = nullptr;
    QLabel* shpCardNumber = nullptr;
    QLabel* lblCardNumber = nullptr;
    std::array<QRadioButton*, 3> optType{};
    ctlFloatButton* cmdFoot = nullptr;
    ctlFloatButton* CmdScore = nullptr;
    QWidget* picFootReader = nullptr;
    QWidget* picScoreReader = nullptr;
    ctlCardReader* pnlSIReader = nullptr;
    ctlCardReader* pnlEmitReader = nullptr;
    ctlExtScoreCardReader* pnlScoreReader = nullptr;
    // The runner of a Foot-O card that several runners hold.
    FootRunnerChoice* footChoice = nullptr;
    // How many readouts of both events wait for their event; beside the page
    // buttons, so it shows whichever page is on show. Hidden when none wait,
    // unless the journal is not on disk: that it says at all times, in red.
    QLabel* lblPending = nullptr;
    // A split ticket for each readout an event stores (off at start), and
    // what became of the last ticket, left of the pending count.
    QCheckBox* chkPrintTickets = nullptr;
    QLabel* lblTicketStatus = nullptr;
    SplitTicketPrinting* ticketPrinting = nullptr;
    // Asks again for the event of readouts whose question was put away;
    // shown while there are such readouts.
    QPushButton* cmdAskAgain = nullptr;

    // Reader events (public so that tests can drive them).
    void comReader_PortOpened();
    void comReader_PortClosed();
    void comReader_ReadingCard(int CardNumber);
    void comReader_CardRead(PhysicalCardDataPtr PhysicalCardData);
    void comReader_ReadingFailed(int CardNumber);
    int DecideEvent(int cardNumber);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The colour of the pending count while the journal is on disk.
    static constexpr quint32 kPendingColour = 0x00000080;

    // Controls and places (frmCardpairMain_Layout.cpp).
    void BuildLayout();
    void BuildTicketControls();
    void PlaceTicketStatus();
    void BuildRow(int k, int top);
    void FitRowsToTheirTexts();
    void ShowConnectHint(int k);
    void cmdConnect_Click(int Index);
    void cmdDisconnect_Click(int Index);
    void cmdChooseEvent_Click(int Index);
    void cmdResults_Click(int Index);
    void ConnectClientEvents(int k, ClientSystem* client);
    void ShowFootReader();
    void ShowScoreReader();
    void ShowPendingCount(const QString& reason);
    void AskForEvent(const PhysicalCardDataPtr& readout, qint64 journalEntry);
    void AskForUndecidedReadouts();
    // The journal's readouts whose event is not chosen, oldest first.
    QList<JournalEntry> UndecidedReadouts();
    // Of those readouts, the ones that no open dialog asks for.
    QList<JournalEntry> WithoutOpenChoice(const QList<JournalEntry>& undecided) const;
    void ShowAskAgain(const QList<JournalEntry>& undecided);
    CardReaderChannel* ChannelForReader() const;

    std::unique_ptr<ClientSystem> mClientSystem1;
    std::unique_ptr<ClientSystem> mClientSystem2;
    std::unique_ptr<ScoreSystem> scoreSystem_;
    FootReadoutSender* footReadouts_ = nullptr;
    ReadoutList readouts_;
    QString pendingReason_; // why the latest readout was kept pending
    QList<QPointer<frmSelectEvent>> choices_;
    // The command line's event of each row, until the row's first connect.
    std::array<QString, 3> startEvent_{};
    bool connectAtStart_ = false;
};

} // namespace kavro
