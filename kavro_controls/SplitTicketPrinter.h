#pragma once

#include "SplitTicket.h"
#include "SplitTicketDocument.h"

#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace kavro::controls {

// The printer and paper of the split tickets, kept for the user in
// $XDG_CONFIG_HOME/Kavro2/KavroControls.ini (the file of the reader ports):
//
//   [SplitTickets]
//   Printer=Receipt
//   Paper=58mm
//
// Printer names a printer of the system (empty or missing: the system's
// default printer); Paper is 80mm (the default), 58mm, A4 or Letter.
struct TicketSettings {
    QString printer;
    TicketPaper paper = TicketPaper::Roll80;
    // What was wrong with the file's values (an unknown paper), or "".
    QString problem;
};

TicketSettings ReadTicketSettings();

// The split ticket printer of this library: the tickets are printed one
// after the other on a thread of its own, with the settings as they are when
// the ticket's turn comes, and each is answered by Printed on the window
// thread. Nothing of it ever waits for a printer on the window thread; a
// printer that hangs holds up only the tickets after it, and a printer still
// busy when the program ends is left to finish without it.
class SplitTicketPrinter : public kavro::TicketPrinter {
public:
    // Prints one ticket (its content made on the window thread); false and
    // why when it was not printed. Runs on the printing thread.
    using Output =
        std::function<bool(const kavro::SplitTicket& ticket, const SplitTicketContent& content,
                           const TicketSettings& settings, QString* error)>;

    explicit SplitTicketPrinter(QObject* parent = nullptr);
    ~SplitTicketPrinter() override;

    void Print(const kavro::SplitTicket& ticket) override;
    // Replaces the printer (the default prints on the system's printer); the
    // tickets already waiting keep the output they were given with.
    void SetOutput(Output output);

    // The ticket on the system printer of the settings.
    static bool PrintOnSystemPrinter(const kavro::SplitTicket& ticket,
                                     const SplitTicketContent& content,
                                     const TicketSettings& settings, QString* error);

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QThread> thread_;
    Output output_;
};

} // namespace kavro::controls
