#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavro::controls {

// Chooses the event a client connects to: an event file (typed, or picked
// with Browse), or the URL of a database on an event server, with the
// identity's recent events to pick from. Connect accepts the dialog with the
// chosen event; an empty choice is not accepted.
class EventChooserDialog : public QDialog {
public:
    EventChooserDialog(const QStringList& recentEvents, QWidget* parent = nullptr);

    QString ChosenEvent() const;
    QListWidget* RecentList() const { return recent_; }
    QLineEdit* EventBox() const { return event_; }
    QPushButton* ConnectButton() const { return connect_; }

    // What the Browse button does: an event file chosen through the modal
    // seam goes into the event box.
    void Browse();

private:
    void BuildLayout(const QStringList& recentEvents);

    QListWidget* recent_ = nullptr;
    QLineEdit* event_ = nullptr;
    QPushButton* connect_ = nullptr;
};

} // namespace kavro::controls
