#pragma once

#include "ClientSystem.h"
#include "ForwardDeclarations.h"
#include "clsEntryItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace kavro {

class clsEntryData;
class clsEntrySystem;
class ctlDialog;
class ctlMessageLabel;
class ctlNetworkLabel;
class ctlOperationView;

// The main window of the relay order desk: three input rows (relay order,
// sprint entry, entry cancel) over the list of this client's operations and
// the three entry use counts, with the network, file and edit menus. It owns
// the client system and the desk's root object for the program's lifetime.
//
// Code input: every change of a box is examined at once; a box of exactly
// four characters is looked up, the result is shown under it, the next box of
// the row is revealed and the focus moves on, so that a scanner fills a whole
// row without a key press. A rejected code beeps and is selected so that the
// next scan replaces it. Besides the beep, which many desktops do not sound,
// the box turns red and the desk's message line under the input area says
// why (wrong check digit, unknown team, team with more than four legs,
// unknown runner, unknown entry). A code box focused with the mouse selects
// its whole text as well, and takes at most the four characters of a code.
//
// Relay teams with more legs than the window has leg boxes (four) cannot be
// registered here: their team code is rejected, with its own reason, so the
// boxes of the sprint and cancel rows are never taken for legs.
//
// An entry that is already used by another runner, or given for two legs, is
// accepted as the registration rules say; its box turns orange (the colour of
// the over-use table) and the message line says so.
//
// While the entry store loads a large entry list and replays the stored
// records, a slice at a time, the window stays responsive: the message line
// says how far the load is, and the inputs stay disabled until the first
// Refreshed after it, when the use tables are complete.
//
// The keyboard follows the input flow: Tab goes from the team code through
// the legs to the register button and the flags, then to the sprint and the
// cancel rows (hidden boxes are passed over). Escape abandons the row that
// has the focus: its boxes are emptied and the focus goes to its head box.
// A registration empties only its own row, so that an order half typed in
// another row stays as it is. The feedback on a code goes away as soon as
// the code it is about changes; an entry still used twice is said again.
//
// While the client is not connected (started with /noauto, disconnected, or
// after a failed attempt), the message line says how to connect (the menu
// command and its keys).
//
// Under the input area, the message strip shows the desk's own messages
// (lblDeskMessage: the feedback above, a refused registration, an event
// without an entry list, command-line words that no part understands) over
// the client library's message label (lblMessage).
class frmICRelayOrder : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLegBoxCount = 4;
    static constexpr int kSprintRunnerBox = 5;
    static constexpr int kSprintEntryBox = 6;
    static constexpr int kCancelEntryBox = 7;
    static constexpr int kRelayButton = 0;
    static constexpr int kSprintButton = 1;
    static constexpr int kCancelButton = 2;
    static inline const QString kClientIdentity = QStringLiteral("RelayEntry");
    static inline const QString kTitlePrefix = QStringLiteral("Kavro 2");
    static constexpr int kCodeLength = 4;

    // What the desk's message line shows: feedback on the last code or
    // registration, or a standing notice.
    enum class DeskMessageKind { Information, Notice, Rejection };
    // The colour mark of a code box: a rejected code, an entry used more
    // than once.
    enum class BoxMark { None, Rejected, OverUse };
    // Why a code was rejected.
    enum class RejectReason {
        None,
        WrongCheckDigit,
        UnknownTeam,
        TooManyLegs,
        UnknownRunner,
        UnknownEntry
    };

    // Creates the controls and runs the load handler.
    explicit frmICRelayOrder(QWidget* parent = nullptr);
    ~frmICRelayOrder() override;
    frmICRelayOrder(const frmICRelayOrder&) = delete;
    frmICRelayOrder& operator=(const frmICRelayOrder&) = delete;

    // Creates the client system and the root object and puts the window into
    // the disconnected state. Called once, right after the window is shown.
    void Init();

    // The connection to the event server (set by Init, released on unload).
    std::unique_ptr<ClientSystem> mClientSystem;
    // The entry store of the root object; its Refreshed updates the counts.
    QPointer<clsEntryData> mEntryData;

    // Controls.
    QMenuBar* menuBar = nullptr;
    QMenu* mnuNetwork = nullptr;
    QAction* mnuNetworkConnect = nullptr;
    QAction* mnuNetworkDisconnect = nullptr;
    QAction* mnuNetworkChooseEvent = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileExport = nullptr;
    // The relay teams and sprint runners without an order (frmMissingOrders).
    QAction* mnuFileMissingOrders = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditTeam = nullptr;
    QAction* mnuEditCancelRelay = nullptr;
    QAction* mnuEditCancelSprint = nullptr;

    QFrame* Shape1 = nullptr;
    ctlNetworkLabel* lblNetwork = nullptr;
    ctlMessageLabel* lblMessage = nullptr;
    QLabel* lblDeskMessage = nullptr;
    QWidget* picMain = nullptr;
    QLabel* lblRelayEntry = nullptr;
    QLabel* lblRelayHelp = nullptr;
    std::array<QLineEdit*, 8> txtData{};
    std::array<QLabel*, 8> lblData{};
    QCheckBox* chkFreshmen = nullptr;
    QCheckBox* chkOverAge = nullptr;
    std::array<QPushButton*, 3> cmdRegister{};
    QLabel* lblSprintEntry = nullptr;
    QLabel* lblEntryCancel = nullptr;
    ctlOperationView* viewOperation = nullptr;
    QLabel* lblEntryData = nullptr;
    std::array<QLabel*, 3> lblEntryList{};
    QLabel* lblNoUseCount = nullptr;
    QLabel* lblOneUseCount = nullptr;
    QLabel* lblOverUseCount = nullptr;
    std::array<QPushButton*, 3> cmdShow{};
    ctlDialog* dlgClient = nullptr;

    // Control handlers.
    void txtData_Change(int index);
    void txtData_GotFocus(int index);
    void cmdRegister_Click(int index);
    void cmdShow_Click(int index);
    void mnuNetworkConnect_Click();
    void mnuNetworkDisconnect_Click();
    void mnuNetworkChooseEvent_Click();
    void mnuFilePrint_Click();
    void mnuFileExport_Click();
    void mnuFileMissingOrders_Click();
    void mnuEditTeam_Click();
    void mnuEditCancelRelay_Click();
    void mnuEditCancelSprint_Click();

    // Handlers of the client system's and the entry store's events.
    void mClientSystem_Initialized();
    void mClientSystem_Connecting();
    void mClientSystem_Connected();
    void mClientSystem_ConnectFailed();
    void mClientSystem_Disconnected();
    void mEntryData_Refreshed();
    void mEntryData_LoadProgressChanged();

    // The code boxes, register buttons, check boxes and show buttons take
    // input: connected, and the use tables of the connection are complete.
    bool InputsEnabled() const { return mInputsEnabled; }

    // The desk's message line.
    QString DeskMessage() const;
    DeskMessageKind DeskMessageKindShown() const { return mDeskMessageKind; }
    BoxMark BoxMarkOf(int index) const;
    // A menu text as a title shows it: without the access key mark ("&Edit",
    // "編集(&E)" give "Edit", "編集").
    static QString WithoutAccessKey(const QString& menuText);
    // The text of a rejection reason for the code.
    static QString RejectReasonText(RejectReason reason, const QString& code, int legs = 0);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Window set-up (frmICRelayOrder_Layout.cpp).
    void CreateControls();
    void CreateMenus();
    void CreateInputRows();
    QLayout* CreateCountRow(QWidget* networkSlot);
    QLayout* CreateMessageStrip();
    void LayoutWindow();
    void SetTabOrder();
    void ConnectControls();

    void Form_Load();
    void Form_Unload(int& cancel);
    void ApplyCaptions();
    void ConnectClientSystem();

    // Object ids of the event's teams and runners: a prefix and the number.
    static inline const QString kTeamKeyPrefix = QStringLiteral("RELAY_TEAM_");
    static inline const QString kRunnerKeyPrefix = QStringLiteral("RUNNER_");

    // Code input (frmICRelayOrder_CodeInput.cpp).
    struct TeamCodeCheck {
        RelayTeamPtr team;
        RejectReason reason = RejectReason::None;
    };
    TeamCodeCheck CheckTeamCode(const QString& code) const;
    RelayTeamPtr TeamFromCode(const QString& code) const;
    void ResetInputs();
    EntryItemPtr EntryOfBox(int index) const;
    // The runner whose number the sprint runner box holds.
    RunnerPtr SprintRunnerOfBox() const;
    // The runner that the entry of a leg box or of the sprint entry box is
    // given to: the leg's runner of the accepted team, or the sprint runner.
    RunnerPtr RunnerOfBox(int index) const;
    void RejectCode(int index, RejectReason reason);
    void MarkBox(int index, BoxMark mark);
    void UpdateLegUseMarks();
    void NoteEntryUse(int index, const clsEntryItem& entry);
    QString OtherRunnerOf(const clsEntryItem& entry, const QString& runnerId) const;
    int LegWithSameEntry(int index) const;
    void TextLengthChanged(int index);
    void TeamCodeEntered();
    void LegEntryEntered(int index);
    void ComputeTeamFlags(int lastLeg);
    void SprintRunnerEntered();
    void SprintEntryEntered();
    void CancelEntryEntered();

    // Keyboard (frmICRelayOrder_Keyboard.cpp).
    enum class InputRow { None, Relay, Sprint, Cancel };
    InputRow RowOfControl(const QWidget* control) const;
    // Empties the boxes of the row, hides what its head code revealed and
    // moves the focus to its head box.
    void AbandonRow(InputRow row);

    // Registration (frmICRelayOrder_Register.cpp).
    void RegisterRelayOrder();
    void RegisterSprintEntry();
    void RegisterEntryCancel();
    void CopyEntryToRunner(const RunnerPtr& runner, const clsEntryItem& entry);
    void ClearRunner(const RunnerPtr& runner);
    void UpdateTeamFlags(const RelayTeamPtr& team, bool freshmen, bool overAge);
    bool CommitOrDiscardChanges();
    bool CommitRegistration(int buttonIndex);
    void FinishRegistration(int headBox);

    // Cancel relay and sprint input (frmICRelayOrder_Cancel.cpp).
    std::optional<QString> AskKnownNumber(const QString& promptKey, const QString& titleKey,
                                          const QString& keyPrefix);
    bool ConfirmCancel(const QString& numberText, const QString& name, const QString& titleKey);
    void EmptyRunner(const RunnerPtr& runner);
    void CommitCancel();

    // Messages (frmICRelayOrder_Messages.cpp).
    void ShowDeskMessage(DeskMessageKind kind, const QString& text);
    // Feedback on the code of a box (and of another box it concerns).
    void ShowBoxFeedback(DeskMessageKind kind, const QString& text, int box, int otherBox = -1);
    bool FeedbackIsAbout(int box) const;
    // With no feedback on show, says again why a box is marked orange.
    void ShowUseNoticeOfMarkedBoxes();
    void UpdateConnectNotice(bool disconnected);
    void ClearDeskMessage();
    void ShowStandingNotices();
    void UpdateEntryListNotice();
    void SetInputsEnabled(bool enabled);
    void ReportUnknownArguments();
    void ReportRefusedCommit();
    bool mouseFocusFilter(QObject* watched, QEvent* event);

    QPointer<QWidget> mWindowReference;
    std::unique_ptr<clsEntrySystem> mEntrySystem;
    DataSystem* mRunnerList = nullptr;
    RelayTeams* mRelayTeamList = nullptr;
    ChangesData* mChangesData = nullptr;
    std::unique_ptr<CommandLineOptions> mCommandLineOptions;

    std::array<BoxMark, 8> mBoxMarks{};
    DeskMessageKind mDeskMessageKind = DeskMessageKind::Information;
    // Standing notices, shown while no feedback is.
    QString mArgumentsNotice;
    QString mEntryListNotice;
    // How to connect, while not connected.
    QString mConnectNotice;
    // The boxes the feedback on show is about (-1 for none).
    int mFeedbackBox = -1;
    int mFeedbackOtherBox = -1;
    // How far the entry store's load is, while it works.
    QString mLoadNotice;
    bool mInputsEnabled = true;
    // A box that took the focus from a mouse press: that press selects the
    // whole text instead of placing the caret.
    QPointer<QLineEdit> mMouseFocusBox;
    bool mSwallowMouseUntilRelease = false;
    // The message line shows feedback (not only the standing notices).
    bool mShowingFeedback = false;
    // The entry list of this connection has been loaded (Refreshed came).
    bool mEntryListLoaded = false;
};

} // namespace kavro
