#pragma once

#include "ClientSystem.h"
#include "ResultListModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace kavro::controls {

// The current result list of a card event in a grid, non-modal: cards are
// read on while it is open. It asks its client system for the list
// (OutputList "result-list") and fills itself when the client reports it
// prepared; it never reads the event itself. It asks again by itself when
// the event stores readouts (or changes otherwise), at most one list at a
// time, keeping the grid's scroll position and selected rows. Printing
// (through the print dialog, modal to this window only) and saving a PDF
// (the file chosen through the modal seam; the PDF titled with the list and
// the event) use the list on show, in the program's language and font.
class ResultListWindow : public QWidget {
public:
    // A window of its own owned by `owner` (it stays above it and closes
    // with it); deletes itself when closed.
    ResultListWindow(kavro::ClientSystem* clientSystem, QWidget* owner);
    ~ResultListWindow() override;

    kavro::ClientSystem* ClientSystem() const { return clientSystem_; }
    const ResultListModel& Model() const { return model_; }
    // A list has arrived since the window opened.
    bool HasList() const { return hasList_; }
    // Asked for a list that has not arrived yet.
    bool IsWaiting() const { return waiting_; }
    QString StatusText() const;

    // Asks the client system for the list again.
    void Refresh();
    // How long a change of the event waits before the list is asked for
    // again, so that a burst of readouts asks once.
    static constexpr int kRefreshDelayMs = 400;
    // Shows a list (what arrives through the client system).
    void ShowList(const kavro::ResultList& list);
    // The print dialog, then the list on show to the chosen printer. True
    // when it was printed.
    bool Print();
    // Asks for a file and writes the list on show as a PDF there. True when
    // a file was written.
    bool SavePdf();

private:
    void BuildLayout();
    void ListPrepared();
    void EventChanged();
    void RefreshByItself();
    void AskForList();
    void ConnectEvent();
    void ShowStatus(const QString& text);
    void UpdateTitle(const QString& eventName);
    void FitColumns();

    QPointer<kavro::ClientSystem> clientSystem_;
    ResultListModel model_;
    bool hasList_ = false;
    bool waiting_ = false;
    // The event changed while a list was being prepared: ask once more.
    bool askAgain_ = false;
    QTimer* refreshTimer_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* grid_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* savePdf_ = nullptr;
};

} // namespace kavro::controls
