/*
 * Declares the dialog that holds one readout and the window waiting for the decision, from DataSet
 * until it closes.
 */
#pragma once

#include "ForwardDeclarations.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kavro {

class frmCardpairMain;

// Asks which event a card that no single event claims belongs to.
class frmSelectEvent : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectEvent(QWidget* owner = nullptr);
    void DataSet(PhysicalCardDataPtr aPhysicalCard, frmCardpairMain* aParentForm);

    QLabel* Label1 = nullptr;
    QLabel* lblCardNumber = nullptr;
    // Index 0 stays null, so that an index equals the decision number cmdOK_Click sends.
    std::array<QRadioButton*, 3> optType{};
    QPushButton* cmdOK = nullptr;

    void cmdOK_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kCascadeStepTwips = 300;
    static constexpr int kCascadeSteps = 8;
    void PlaceOnOwner(const QWidget& owner);

    PhysicalCardDataPtr aPhysicalCard_;
    // Turns null by itself if the main window is destroyed first; cmdOK_Click then just closes.
    QPointer<frmCardpairMain> aParentForm_;
};

} // namespace kavro
