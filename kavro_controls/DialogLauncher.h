#pragma once

#include "ClientSystem.h"
#include "Controls.h"
#include "ResultListWindow.h"

#include <QPointer>

namespace kavro::controls {

// Opens the control library's dialogs for the client system: team names,
// start list print preview and start list export, the choice of event, and
// the result list window. Not visible itself. Every dialog is modal and
// returns when closed; the result list window is not modal.
class DialogLauncher : public kavro::ctlDialog {
public:
    explicit DialogLauncher(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    kavro::ClientSystem* ClientSystem() const { return clientSystem_; }

    void EditTeamNames() override;
    // Exports the start list to the file chosen: IOF XML 3.0 for a name
    // ending in ".xml", CSV otherwise.
    void ShowExport() override;
    // "start-list": print preview of the list the client system prepared
    // (OutputList). "result-list": opens the result list window of the
    // client system, or raises the one that is open; the window asks for
    // the list itself.
    void ShowPrint(const QString& option, const QString& listName) override;
    // The open result list window, or nullptr.
    ResultListWindow* ResultWindow() const { return resultWindow_; }
    // Works connected or not; nothing happens while the client connects.
    void ChooseEvent() override;

private:
    // The client system when it is connected; otherwise says so and gives nullptr.
    kavro::ClientSystem* ConnectedClient();
    void ShowResultList();

    QPointer<kavro::ClientSystem> clientSystem_;
    QPointer<ResultListWindow> resultWindow_;
};

} // namespace kavro::controls
