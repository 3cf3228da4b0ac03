#pragma once

#include "ClientSystem.h"
#include "Controls.h"

#include <QPointer>

namespace kavro::controls {

// Opens the control library's dialogs for the client system: team names,
// start list print preview and start list export, and the choice of event. Not visible itself.
// Every dialog is modal and returns when closed.
class DialogLauncher : public kavro::ctlDialog {
public:
    explicit DialogLauncher(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override;
    kavro::ClientSystem* ClientSystem() const { return clientSystem_; }

    void EditTeamNames() override;
    // Exports the start list to the file chosen: IOF XML 3.0 for a name
    // ending in ".xml", CSV otherwise.
    void ShowExport() override;
    // Print preview of the list the client system prepared (OutputList);
    // the list name "start-list" is the one list there is.
    void ShowPrint(const QString& option, const QString& listName) override;
    // Works connected or not; nothing happens while the client connects.
    void ChooseEvent() override;

private:
    // The client system when it is connected; otherwise says so and gives nullptr.
    kavro::ClientSystem* ConnectedClient();

    QPointer<kavro::ClientSystem> clientSystem_;
};

} // namespace kavro::controls
