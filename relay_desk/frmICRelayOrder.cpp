/*
 * Runs the relay order window: it creates the client system and the entry store, and turns their
 * signals into menu states, counts, notices and open or closed inputs. Init follows the
 * constructor and leaves the window in its disconnected state. The inputs need both a connection
 * and a loaded entry list, which are reported by separate signals; mEntryListLoaded and the hidden
 * state of picMain let the handler of one see the state of the other. Closing goes through
 * Form_Unload, which releases the entry store before the client system it points to.
 */
#include "frmICRelayOrder.h"

#include "ClientLibrary.h"
#include "CommandLineOptions.h"
#include "Controls.h"
#include "EventSystem.h"
#include "ExtraDataSystem.h"
#include "FontHelpers.h"
#include "TextResources.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"
#include "frmEntryUseList.h"
#include "frmMissingOrders.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace kavro {

namespace {

const QString kPrintMode = QStringLiteral("print");
const QString kPrintScope = QStringLiteral("all");
const QString kStartList = QStringLiteral("start-list");

} // namespace

// The controls have to exist before the other two steps, which work on the control members.
frmICRelayOrder::frmICRelayOrder(QWidget* parent) : QWidget(parent) {
    CreateControls();
    ConnectControls();
    Form_Load();
}

frmICRelayOrder::~frmICRelayOrder() = default;

void frmICRelayOrder::Form_Load() {
    ApplyFontToControls(this);
    // The boxes get their own font after the general pass, so that their setting is the one that
    // stays.
    for (QLineEdit* box : txtData) {
        ApplyFontToControl(box, 4, false, false);
        SetJapaneseImeMode(box, kImeDisable);
    }
    ApplyCaptions();
    LayoutWindow();
}

void frmICRelayOrder::ApplyCaptions() {
    for (QPushButton* button : cmdRegister)
        button->setText(ResourceText(QStringLiteral("RES_BUTTON_REGISTER")));
    for (QPushButton* button : cmdShow)
        button->setText(ResourceText(QStringLiteral("RES_BUTTON_SHOW")));
    setWindowTitle(kTitlePrefix + QStringLiteral(" - ") +
                   ResourceText(QStringLiteral("RES_TITLE_RELAY_ENTRY")));

    mnuNetwork->setTitle(ResourceText(QStringLiteral("RES_MENU_NETWORK")));
    mnuNetworkConnect->setText(ResourceText(QStringLiteral("RES_MENU_CONNECT")));
    mnuNetworkDisconnect->setText(ResourceText(QStringLiteral("RES_MENU_DISCONNECT")));
    mnuNetworkChooseEvent->setText(ResourceText(QStringLiteral("RES_MENU_CHOOSE_EVENT")));
    lblRelayEntry->setText(ResourceText(QStringLiteral("RES_LABEL_RELAY_ENTRY")));
    lblSprintEntry->setText(ResourceText(QStringLiteral("RES_LABEL_SPRINT_ENTRY")));
    lblEntryCancel->setText(ResourceText(QStringLiteral("RES_LABEL_CANCEL_ENTRY")));
    lblRelayHelp->setText(ResourceText(QStringLiteral("RES_LABEL_RELAY_CODE_HELP")));
    chkFreshmen->setText(ResourceText(QStringLiteral("RES_LABEL_FRESHMEN")));
    chkOverAge->setText(ResourceText(QStringLiteral("RES_LABEL_OVER_AGE_TEAM")));
    lblEntryData->setText(ResourceText(QStringLiteral("RES_LABEL_ENTRY_DATA")));
    // The index is the use table number: 0 not used, 1 used once, 2 used more than once.
    // cmdShow_Click reuses these texts in the caption of the list it opens.
    lblEntryList[0]->setText(ResourceText(QStringLiteral("RES_LABEL_ENTRY_DATA_NO_USE")));
    lblEntryList[1]->setText(ResourceText(QStringLiteral("RES_LABEL_ENTRY_DATA_ONE_USE")));
    lblEntryList[2]->setText(ResourceText(QStringLiteral("RES_LABEL_ENTRY_DATA_MORE_USE")));
    mnuFile->setTitle(ResourceText(QStringLiteral("RES_MENU_FILE")));
    mnuFileExport->setText(ResourceText(QStringLiteral("RES_MENU_EXPORT")));
    mnuFilePrint->setText(ResourceText(QStringLiteral("RES_MENU_PRINT")));
    mnuFileMissingOrders->setText(ResourceText(QStringLiteral("RES_MENU_MISSING_ORDERS")));
    mnuEdit->setTitle(ResourceText(QStringLiteral("RES_MENU_EDIT")));
    mnuEditTeam->setText(ResourceText(QStringLiteral("RES_MENU_EDIT_TEAM")));
    mnuEditCancelRelay->setText(ResourceText(QStringLiteral("RES_MENU_CANCEL_RELAY_INPUT")));
    mnuEditCancelSprint->setText(ResourceText(QStringLiteral("RES_MENU_CANCEL_SPRINT_INPUT")));
}

// Builds the objects in order of dependence: the client system, then the entry system bound to it,
// then the pointers borrowed from both. Form_Unload has to clear those pointers again, as this
// window does not own what they point to.
void frmICRelayOrder::Init() {
    mWindowReference = this;

    mClientSystem = Client().NewClientSystem();
    // Connected before the client system's own Init, because a signal raised inside that call
    // would otherwise be lost. The entry store does not exist yet at that point, which is why the
    // handlers test mEntryData.
    ConnectClientSystem();
    mClientSystem->Init(mWindowReference.data(), kClientIdentity, true);

    mEntrySystem = std::make_unique<clsEntrySystem>();
    mEntrySystem->Init(mClientSystem.get(), mWindowReference.data());

    EventSystem* eventSystem = mClientSystem->EventSystem();
    mRunnerList = eventSystem->DataSystem();
    mRelayTeamList = eventSystem->RelayTeams();

    mEntryData = mEntrySystem->EntryDataObject();
    connect(mEntryData.data(), &clsEntryData::Refreshed, this,
            &frmICRelayOrder::mEntryData_Refreshed);
    connect(mEntryData.data(), &clsEntryData::LoadProgressChanged, this,
            &frmICRelayOrder::mEntryData_LoadProgressChanged);

    mChangesData = eventSystem->ChangesData();

    lblNetwork->SetClientSystem(mClientSystem.get());
    lblMessage->SetClientSystem(mClientSystem.get());
    dlgClient->SetClientSystem(mClientSystem.get());
    viewOperation->SetClientSystem(mClientSystem.get());
    viewOperation->SetEventCode(mClientSystem->ExtraDataSystem()->EventDefinition()->EventCode());

    // Called directly rather than by a signal, to give menus, inputs and notices the same starting
    // state that a lost connection leaves.
    mClientSystem_Disconnected();
}

void frmICRelayOrder::ConnectClientSystem() {
    ClientSystem* client = mClientSystem.get();
    connect(client, &ClientSystem::Initialized, this, &frmICRelayOrder::mClientSystem_Initialized);
    connect(client, &ClientSystem::Connecting, this, &frmICRelayOrder::mClientSystem_Connecting);
    connect(client, &ClientSystem::Connected, this, &frmICRelayOrder::mClientSystem_Connected);
    connect(client, &ClientSystem::ConnectFailed, this,
            &frmICRelayOrder::mClientSystem_ConnectFailed);
    connect(client, &ClientSystem::Disconnected, this,
            &frmICRelayOrder::mClientSystem_Disconnected);
}

// A server name on the command line wins, even when automatic connection is switched off as well.
// Without a name, the connection is started by the same call as the Connect menu item, unless the
// option forbids it.
void frmICRelayOrder::mClientSystem_Initialized() {
    if (!mClientSystem)
        return;
    mCommandLineOptions = Client().NewCommandLineOptions();
    mCommandLineOptions->Parse(mClientSystem->ExtraDataSystem(), ProgramArguments());
    ReportUnknownArguments();
    if (mCommandLineOptions->HasServerName())
        mClientSystem->Connect(mCommandLineOptions->ServerName(), 0);
    else if (!mCommandLineOptions->NoAutoConnect())
        mClientSystem->Connect(QString(), 0);
}

void frmICRelayOrder::mClientSystem_Connecting() {
    UpdateConnectNotice(false);
    // The list of an earlier connection no longer counts; if the flag stayed set,
    // mClientSystem_Connected could open the inputs before the new list is there.
    mEntryListLoaded = false;
    SetInputsEnabled(false);
    UpdateEntryListNotice();
    mnuNetworkConnect->setEnabled(false);
    mnuNetworkChooseEvent->setEnabled(false);
    mnuFile->menuAction()->setEnabled(false);
    mnuEdit->menuAction()->setEnabled(false);
}

void frmICRelayOrder::mClientSystem_Connected() {
    UpdateConnectNotice(false);
    mnuNetworkChooseEvent->setEnabled(true);
    mnuNetworkDisconnect->setEnabled(true);
    mnuFile->menuAction()->setEnabled(true);
    mnuEdit->menuAction()->setEnabled(true);
    picMain->show();
    // If the list was refreshed before this signal, the flag is already set and the inputs open
    // here; if not, they stay closed until mEntryData_Refreshed opens them. A store that is still
    // busy keeps them closed too.
    SetInputsEnabled(mEntryListLoaded && !(mEntryData && mEntryData->IsBusy()));
    UpdateEntryListNotice();
}

// Gives back the two network items that mClientSystem_Connecting switched off, so that the user
// can try again or choose another event. The inputs were already closed there.
void frmICRelayOrder::mClientSystem_ConnectFailed() {
    UpdateConnectNotice(true);
    mnuNetworkConnect->setEnabled(true);
    mnuNetworkChooseEvent->setEnabled(true);
    mnuFile->menuAction()->setEnabled(false);
    mnuEdit->menuAction()->setEnabled(false);
}

void frmICRelayOrder::mClientSystem_Disconnected() {
    mnuNetworkConnect->setEnabled(true);
    mnuNetworkChooseEvent->setEnabled(true);
    mnuNetworkDisconnect->setEnabled(false);
    mnuFile->menuAction()->setEnabled(false);
    mnuEdit->menuAction()->setEnabled(false);
    picMain->hide();
    UpdateConnectNotice(true);
    mEntryListLoaded = false;
    SetInputsEnabled(false);
    // Progress text of an interrupted load must not stay behind. It would also make
    // mEntryData_LoadProgressChanged skip a later notice with the same numbers. While feedback is
    // showing, only the stored text is cleared and the display is left alone.
    if (!mLoadNotice.isEmpty()) {
        mLoadNotice.clear();
        if (!mShowingFeedback)
            ShowStandingNotices();
    }
    UpdateEntryListNotice();
}

// Runs after a load and also after later changes to the use tables, so the counts are read again
// each time.
void frmICRelayOrder::mEntryData_Refreshed() {
    if (!mEntryData)
        return;
    lblNoUseCount->setText(QString::number(mEntryData->NoUseEntryTable().Count()));
    lblOneUseCount->setText(QString::number(mEntryData->OneUseEntryTable().Count()));
    lblOverUseCount->setText(QString::number(mEntryData->OverUseEntryTable().Count()));
    mEntryListLoaded = true;
    // Tests isHidden and not isVisible, because a child counts as not visible whenever its window
    // is not shown. Only the explicit hide made on disconnecting should keep the inputs closed.
    SetInputsEnabled(!picMain->isHidden());
    if (!mLoadNotice.isEmpty()) {
        mLoadNotice.clear();
        if (!mShowingFeedback)
            ShowStandingNotices();
    }
    UpdateEntryListNotice();
}

// A load (or the records waiting for it) in progress closes the inputs and
// says how far it is; the Refreshed that follows the work opens them again.
void frmICRelayOrder::mEntryData_LoadProgressChanged() {
    if (!mEntryData || !mEntryData->IsBusy())
        return;
    mEntryListLoaded = false;
    SetInputsEnabled(false);
    // Lines come first, then the waiting records: at 300 of 1000 lines the loading text gets 300
    // and 1000, and at 1000 of 1000 the record counts take over. Each arg call fills the lowest
    // numbered marker left, so the resource texts need the done count as %1 and the total as %2.
    const QString notice = mEntryData->LoadedLineCount() < mEntryData->LineCount()
                               ? ResourceText(QStringLiteral("RES_MESSAGE_LOADING_ENTRY_LIST"))
                                     .arg(mEntryData->LoadedLineCount())
                                     .arg(mEntryData->LineCount())
                               : ResourceText(QStringLiteral("RES_MESSAGE_APPLYING_RECORDS"))
                                     .arg(mEntryData->AppliedRecordCount())
                                     .arg(mEntryData->WaitingRecordCount());
    // Progress signals can repeat the same numbers, and an unchanged text needs no new display.
    if (notice == mLoadNotice)
        return;
    mLoadNotice = notice;
    if (!mShowingFeedback)
        ShowStandingNotices();
}

void frmICRelayOrder::SetInputsEnabled(bool enabled) {
    // Only the change from closed to open moves the focus. Refreshed calls this with true again
    // and again, and without the test each batch would pull the cursor back to the first box while
    // the user is typing.
    const bool opened = enabled && !mInputsEnabled;
    mInputsEnabled = enabled;
    for (QLineEdit* box : txtData)
        box->setEnabled(enabled);
    for (QPushButton* button : cmdRegister)
        button->setEnabled(enabled);
    for (QPushButton* button : cmdShow)
        button->setEnabled(enabled);
    chkFreshmen->setEnabled(enabled);
    chkOverAge->setEnabled(enabled);
    if (opened && isVisible())
        TrySetFocus(txtData[0]);
}

void frmICRelayOrder::mnuNetworkConnect_Click() {
    if (mClientSystem)
        mClientSystem->Connect(QString(), 0);
}

void frmICRelayOrder::mnuNetworkDisconnect_Click() {
    if (mClientSystem)
        mClientSystem->Disconnect();
}

// Another event, file or server; connecting to it makes it the default.
void frmICRelayOrder::mnuNetworkChooseEvent_Click() {
    dlgClient->ChooseEvent();
}

void frmICRelayOrder::mnuEditTeam_Click() {
    dlgClient->EditTeamNames();
}

void frmICRelayOrder::mnuFileExport_Click() {
    dlgClient->ShowExport();
}

void frmICRelayOrder::mnuFilePrint_Click() {
    if (!mClientSystem)
        return;
    // OutputList and ShowPrint are given the same list key, so the two calls must be changed
    // together.
    mClientSystem->OutputList(kPrintMode, kPrintScope, kStartList, QString(),
                              ResourceText(QStringLiteral("RES_META_DEFAULT_STYLE")));
    dlgClient->ShowPrint(QString(), kStartList);
}

// Every click opens another window, as the use lists do.
void frmICRelayOrder::mnuFileMissingOrders_Click() {
    if (!mClientSystem)
        return;
    auto* list = new frmMissingOrders();
    list->DataSet(mClientSystem.get(), mEntrySystem.get());
    ShowFormWithOwner(this, list);
}

// The button index is passed on as the list type of frmEntryUseList, so the order of the buttons
// must match its table numbers 0, 1 and 2. The new window has no parent and deletes itself when
// closed.
void frmICRelayOrder::cmdShow_Click(int index) {
    if (index < 0 || index >= static_cast<int>(cmdShow.size()) || !mClientSystem)
        return;
    auto* list = new frmEntryUseList();
    list->DataSet(mClientSystem.get(), mEntrySystem.get(), index,
                  lblEntryData->text() + QStringLiteral(" - ") +
                      lblEntryList[static_cast<std::size_t>(index)]->text());
    ShowFormWithOwner(this, list);
}

// Form_Unload reports a refusal through cancel. When the event is accepted, the client system and
// the entry store are already gone.
void frmICRelayOrder::closeEvent(QCloseEvent* event) {
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

void frmICRelayOrder::Form_Unload(int& cancel) {
    // A client system that cannot terminate yet stops the close here, before anything is released,
    // so the window keeps working with all its objects.
    if (!mClientSystem || !mClientSystem->CanTerminate()) {
        cancel = 1;
        return;
    }
    // The store is told to prepare while the client system and all borrowed pointers are still
    // valid.
    if (mEntrySystem)
        mEntrySystem->PrepareTerminate();
    mEntryData = nullptr;
    // The entry system holds a plain pointer to the client system and must go first; in the other
    // order its destructor would run with a dangling pointer. The lists cleared below belong to
    // the client's event system and are dropped before it too.
    mEntrySystem.reset();
    mRunnerList = nullptr;
    mRelayTeamList = nullptr;
    mChangesData = nullptr;
    mCommandLineOptions.reset();
    mClientSystem.reset();
    mWindowReference = nullptr;
}

} // namespace kavro
