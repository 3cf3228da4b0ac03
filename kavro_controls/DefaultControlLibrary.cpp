/*
 * Creates the controls behind the ControlLibrary interface and decides which library the program
 * uses. Callers go through Controls(), which gives the library set with SetControlLibrary or, when
 * none is set, the built-in one. The choice is one pointer shared by the whole process.
 */
#include "ControlLibrary.h"

#include "CardReaderPanel.h"
#include "CardUserInput.h"
#include "DialogLauncher.h"
#include "FloatButton.h"
#include "MessageLabel.h"
#include "NetworkLabel.h"
#include "OperationView.h"
#include "SimpleCardReader.h"
#include "SplitTicketPrinter.h"

namespace kavro {

namespace {

// The controls of this library.
class StandInControlLibrary : public ControlLibrary {
public:
    // Like the other factory methods, returns a new object that its Qt parent deletes; with a null
    // parent the caller has to delete it.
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
    ctlSimpleCardReader* NewSimpleCardReader(QWidget* parent) override {
        return new controls::SimpleCardReader(parent);
    }
    ctlCardReader* NewCardReader(QWidget* parent) override {
        return new controls::CardReaderPanel(parent);
    }
    ctlCardUserInput* NewCardUserInput(QWidget* parent) override {
        return new controls::CardUserInput(parent);
    }
    TicketPrinter* NewTicketPrinter(QObject* parent) override {
        return new controls::SplitTicketPrinter(parent);
    }
};

} // namespace

// The library is built on the first call and the same object is returned from then on.
ControlLibrary& DefaultControlLibrary() {
    static StandInControlLibrary library;
    return library;
}

namespace {
ControlLibrary* g_installedControlLibrary = nullptr;
} // namespace

ControlLibrary& Controls() {
    return g_installedControlLibrary ? *g_installedControlLibrary : DefaultControlLibrary();
}

// Doesn't take ownership, so the library must outlive its use here; nullptr brings back the
// default. Controls created earlier are unaffected.
void SetControlLibrary(ControlLibrary* library) {
    g_installedControlLibrary = library;
}

} // namespace kavro
