/*
 * Runs the dialogs a user opens for a client: each request first checks the client's state, then
 * collects what the dialog needs and reports the outcome through AskMessage. Team names, export
 * and printing go through ConnectedClient, which explains a missing connection itself, so those
 * methods simply return on nullptr. Choosing an event works without a connection, since it is what
 * starts one. The result list is a separate window that is reused while it exists.
 */
#include "DialogLauncher.h"

#include "EventChooserDialog.h"

#include "ClientSystem.h"
#include "ControlTexts.h"
#include "EventSystem.h"
#include "ModalSeam.h"
#include "PreparedList.h"
#include "StartListDocument.h"
#include "StartListExport.h"
#include "StartListPreview.h"
#include "TeamNameDialog.h"
#include "TextResources.h"

#include <QTextDocument>

namespace kavro::controls {

namespace {

// The text of the key with %1 filled in, when the text has a place for it.
QString TextWith(const QString& key, const QString& value) {
    const QString text = ResourceText(key);
    // QString::arg prints a warning when the text has no placeholder, hence the test. For example
    // "Saved %1" with "a.csv" gives "Saved a.csv", while "Saved" stays "Saved".
    return text.contains(QStringLiteral("%1")) ? text.arg(value) : text;
}

bool IsResultList(const QString& listName) {
    return listName.compare(QStringLiteral("result-list"), Qt::CaseInsensitive) == 0;
}

} // namespace

DialogLauncher::DialogLauncher(QWidget* parent) : kavro::ctlDialog(parent) {
    // Hidden explicitly, because Qt would otherwise show this child widget together with its
    // parent.
    hide();
}

void DialogLauncher::SetClientSystem(kavro::ClientSystem* clientSystem) {
    clientSystem_ = clientSystem;
}

kavro::ClientSystem* DialogLauncher::ConnectedClient() {
    // The event system is checked as well as the state, because callers such as ShowExport
    // dereference it without a test of their own.
    if (clientSystem_ && clientSystem_->State() == ClientSystem::kStateConnected &&
        clientSystem_->EventSystem())
        return clientSystem_;
    AskMessage(window(), ResourceText(texts::kNotConnected), QString(), MessageButtons::Ok,
               MessageIcon::Warning);
    return nullptr;
}

void DialogLauncher::ChooseEvent() {
    if (!clientSystem_ || clientSystem_->State() == kavro::ClientSystem::kStateConnecting)
        return;
    EventChooserDialog dialog(clientSystem_->RecentEvents(), window());
    // Modal to the program's window only: a card station's event choice of
    // a readout stays open to answer.
    dialog.setWindowModality(Qt::WindowModal);
    // exec() runs its own event loop, in which the client may be destroyed; the QPointer is then
    // null, so it is tested again before Connect.
    if (dialog.exec() == QDialog::Accepted && clientSystem_)
        clientSystem_->Connect(dialog.ChosenEvent(), kavro::ClientSystem::kConnectRemember);
}

void DialogLauncher::EditTeamNames() {
    kavro::ClientSystem* client = ConnectedClient();
    if (!client)
        return;
    TeamNameDialog dialog(*client, window());
    dialog.exec();
}

void DialogLauncher::ShowExport() {
    kavro::ClientSystem* client = ConnectedClient();
    if (!client)
        return;
    const QString title = ResourceText(texts::kExportTitle);
    QString filter;
    const QString path = AskSaveFileName(window(), title, ResourceText(texts::kExportFilter),
                                         QStringLiteral("start-list.csv"), &filter);
    // An empty path means the file dialog was cancelled. The start list is collected only after
    // this point, so the file holds the data as it is once the name has been chosen.
    if (path.isEmpty())
        return;
    const StartList list = CollectStartList(*client->EventSystem());
    QString error;
    if (WriteStartListFile(list, path, ExportFormatFor(path, filter), &error)) {
        AskMessage(window(), TextWith(texts::kExportDone, path), title, MessageButtons::Ok,
                   MessageIcon::Information);
        return;
    }
    QString message = TextWith(texts::kExportFailed, path);
    if (!error.isEmpty())
        message += QStringLiteral("\n") + error;
    AskMessage(window(), message, title, MessageButtons::Ok, MessageIcon::Warning);
}

void DialogLauncher::ShowResultList() {
    // The QPointer turns null when the window is destroyed, so the next request opens a new one.
    // An existing window is only brought to the front, not refreshed.
    if (resultWindow_) {
        resultWindow_->show();
        resultWindow_->raise();
        resultWindow_->activateWindow();
        return;
    }
    kavro::ClientSystem* client = ConnectedClient();
    if (!client)
        return;
    resultWindow_ = new ResultListWindow(client, window());
    resultWindow_->show();
    resultWindow_->Refresh();
}

void DialogLauncher::ShowPrint(const QString& /*option*/, const QString& listName) {
    // Handled before the connection check, so that a result window already open can be raised even
    // when the client is no longer connected.
    if (IsResultList(listName)) {
        ShowResultList();
        return;
    }
    kavro::ClientSystem* client = ConnectedClient();
    if (!client)
        return;
    const std::optional<StartList> prepared = PreparedListOf(*client, listName);
    if (!prepared) {
        AskMessage(window(), ResourceText(texts::kPrintNoList), ResourceText(texts::kPrintTitle),
                   MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    StartListPreview preview(StartListDocument(*prepared), window());
    preview.exec();
}

} // namespace kavro::controls
