#include "ControlLibrary.h"

#include "DialogLauncher.h"
#include "FloatButton.h"
#include "MessageLabel.h"
#include "NetworkLabel.h"
#include "OperationView.h"

namespace kavro {

namespace {

// The controls of this library. The card-reader controls are not built yet:
// their New functions give nullptr.
class StandInControlLibrary : public ControlLibrary {
public:
    ctlNetworkLabel* NewNetworkLabel(QWidget* parent) override {
        return new controls::NetworkLabel(parent);
    }
    ctlMessageLabel* NewMessageLabel(QWidget* parent) override {
        return new controls::MessageLabel(parent);
    }
    ctlOperationView* NewOperationView(QWidget* parent) override {
        return new controls::OperationView(parent);
    }
    ctlDialog* NewDialog(QWidget* parent) override { return new controls::DialogLauncher(parent); }
    ctlFloatButton* NewFloatButton(QWidget* parent) override {
        return new controls::FloatButton(parent);
    }
    ctlSimpleCardReader* NewSimpleCardReader(QWidget*) override { return nullptr; }
    ctlCardReader* NewCardReader(QWidget*) override { return nullptr; }
    ctlCardUserInput* NewCardUserInput(QWidget*) override { return nullptr; }
};

} // namespace

ControlLibrary& DefaultControlLibrary() {
    static StandInControlLibrary library;
    return library;
}

} // namespace kavro
