#pragma once

#include <memory>

class QObject;
class QWidget;

namespace kavro {

class ctlNetworkLabel;
class ctlMessageLabel;
class ctlOperationView;
class ctlDialog;
class ctlFloatButton;
class ctlSimpleCardReader;
class ctlCardReader;
class ctlCardUserInput;
class TicketPrinter;

// Creates the control library's controls as children of `parent`.
class ControlLibrary {
public:
    virtual ~ControlLibrary() = default;
    virtual ctlNetworkLabel* NewNetworkLabel(QWidget* parent) = 0;
    virtual ctlMessageLabel* NewMessageLabel(QWidget* parent) = 0;
    virtual ctlOperationView* NewOperationView(QWidget* parent) = 0;
    virtual ctlDialog* NewDialog(QWidget* parent) = 0;
    virtual ctlFloatButton* NewFloatButton(QWidget* parent) = 0;
    virtual ctlSimpleCardReader* NewSimpleCardReader(QWidget* parent) = 0;
    virtual ctlCardReader* NewCardReader(QWidget* parent) = 0;
    virtual ctlCardUserInput* NewCardUserInput(QWidget* parent) = 0;
    // The split ticket printer (SplitTicket.h); nullptr from a library that
    // prints none.
    virtual TicketPrinter* NewTicketPrinter(QObject* parent) {
        (void)parent;
        return nullptr;
    }
};

// The library in use: the installed one, else the linked default. Defined by
// the control library, beside its default.
ControlLibrary& Controls();
void SetControlLibrary(ControlLibrary* library);
ControlLibrary& DefaultControlLibrary();

} // namespace kavro
