#pragma once

#include "ForwardDeclarations.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kavro {

class frmCardpairMain;
struct CardOwners;

// Asks which event a card that no single event claims belongs to. Under the
// card number it says which events know the card, with the runner each one
// has for it. A card that both events know has a choice made already (the
// event of the page on show), so that Return takes it; a card that neither
// knows has none and is marked in red. Escape puts the question away: the
// readout stays pending in the station's journal, counted with the other
// pending readouts, and is asked for again from the main window.
//
// The dialog is a window of its own rather than one owned by the main
// window: the station's file and print dialogs block only the windows they
// belong to, so the choice can be answered while one of them is open. It
// stays on top, so that it never hides behind them.
class frmSelectEvent : public QWidget {
    Q_OBJECT
public:
    // `owner` is the window the dialog is placed on; it does not own it.
    explicit frmSelectEvent(QWidget* owner = nullptr);
    void DataSet(PhysicalCardDataPtr aPhysicalCard, frmCardpairMain* aParentForm);

    // The readout's entry in the station's journal; without one (0) the
    // readout exists only here, and Escape does not put it away.
    void SetJournalEntry(qint64 seq) { journalEntry_ = seq; }
    qint64 JournalEntry() const { return journalEntry_; }
    // The choice made when the dialog opened: 0 none, 1 Foot-O, 2 Score-O.
    int DefaultChoice() const { return defaultChoice_; }

    QFrame* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblCardNumber = nullptr;
    // Which events know the card.
    QLabel* lblKnownBy = nullptr;
    // The runner of the card in each event (index 1 Foot-O, 2 Score-O).
    std::array<QLabel*, 3> lblRunner{};
    // Index 0 stays null, so that an index equals the decision number cmdOK_Click sends.
    std::array<QRadioButton*, 3> optType{};
    QPushButton* cmdOK = nullptr;

    void cmdOK_Click();
    // Closes the dialog with the station (the journal asks again at the
    // next start).
    void CloseWithOwner();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int kCascadeStepTwips = 300;
    static constexpr int kCascadeSteps = 8;
    void PlaceOnOwner(const QWidget& owner);
    void ShowOwners(const CardOwners& owners, int pageOnShow);

    PhysicalCardDataPtr aPhysicalCard_;
    QPointer<frmCardpairMain> aParentForm_;
    qint64 journalEntry_ = 0;
    int defaultChoice_ = 0;
    bool answered_ = false;
    bool ownerClosing_ = false;
};

} // namespace kavro
