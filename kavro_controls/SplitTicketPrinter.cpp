/*
 * Prints split tickets on a thread that takes one job at a time from a queue. Print makes the
 * content on the calling thread and queues it with the output set at that moment; Run takes the
 * job, reads the settings anew, calls the output and sends the result through the application's
 * event loop, where Printed is emitted. The queue lives in Shared, which the thread holds through
 * its own shared pointer, so it outlasts the printer object when a print call hangs.
 */
#include "SplitTicketPrinter.h"

#include "LogCategories.h"
#include "ReaderPorts.h"
#include "TextResources.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kavro::controls {

namespace {

const QString kGroup = QStringLiteral("SplitTickets");
constexpr unsigned long kFinishWaitMs = 3000;

} // namespace

TicketSettings ReadTicketSettings() {
    QSettings file(ReaderPortMap::FilePath(), QSettings::IniFormat);
    file.beginGroup(kGroup);
    TicketSettings settings;
    settings.printer = file.value(QStringLiteral("Printer")).toString().trimmed();
    const QString paper = file.value(QStringLiteral("Paper")).toString();
    // An unknown paper such as "A5" leaves the 80 mm default in place and is reported in problem,
    // so the ticket still gets printed. A missing or blank value is no problem.
    if (const auto named = TicketPaperNamed(paper))
        settings.paper = *named;
    else if (!paper.trimmed().isEmpty())
        settings.problem = QStringLiteral("%1: Paper=%2 is not 80mm, 58mm, A4 or Letter; the "
                                          "tickets are printed for 80mm")
                               .arg(ReaderPortMap::FilePath(), paper);
    return settings;
}

// The tickets waiting for the printing thread. `owner` is read and written
// on the window thread only: the answers are delivered there.
struct SplitTicketPrinter::Shared : std::enable_shared_from_this<Shared> {
    // Holds its own copies, so the printing thread needs nothing that belongs to the caller of
    // Print.
    struct Job {
        kavro::SplitTicket ticket;
        SplitTicketContent content;
        Output output;
    };

    // Guards jobs and closed.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closed = false;
    SplitTicketPrinter* owner = nullptr;

    // The printing thread: one job after the other until closed.
    void Run() {
        for (;;) {
            Job job;
            {
                // Held only while a job is taken out. The output runs without the lock, so Print
                // can go on queueing during a slow print.
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return closed || !jobs.empty(); });
                // Waking up to an empty queue means closed, since the wait ends only for one of
                // the two.
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            const TicketSettings settings = ReadTicketSettings();
            if (!settings.problem.isEmpty())
                qCWarning(lcKavroSettings, "%s", qUtf8Printable(settings.problem));
            // An output that fails without a reason gets a general one, so that a failure is not
            // answered with an empty error.
            QString error;
            if (!job.output(job.ticket, job.content, settings, &error) && error.isEmpty())
                error = QStringLiteral("the ticket was not printed");
            Answer(job.ticket.result.cardNumber, error);
        }
    }

    void Answer(int cardNumber, const QString& error) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // The queued call holds Shared, so it is still there when the call runs, even if the
        // printer object and the thread are gone by then.
        std::shared_ptr<Shared> self = shared_from_this();
        QMetaObject::invokeMethod(
            application,
            [self, cardNumber, error] {
                // Null once the printer object is destroyed; a late answer is then dropped.
                if (self->owner)
                    emit self->owner->Printed(cardNumber, error);
            },
            Qt::QueuedConnection);
    }
};

SplitTicketPrinter::SplitTicketPrinter(QObject* parent)
    : kavro::TicketPrinter(parent), shared_(std::make_shared<Shared>()),
      output_(&SplitTicketPrinter::PrintOnSystemPrinter) {
    shared_->owner = this;
    // The thread gets the shared pointer and not this, because it may outlive the object.
    std::shared_ptr<Shared> shared = shared_;
    thread_.reset(QThread::create([shared] { shared->Run(); }));
    thread_->setObjectName(QStringLiteral("SplitTicketPrinter"));
    thread_->start();
}

// Drops the waiting tickets and gives the one being printed up to 3000 ms. After that the QThread
// is released and not deleted, because destroying a running QThread aborts the program.
SplitTicketPrinter::~SplitTicketPrinter() {
    {
        // Closing under the lock keeps the thread from missing it between its check and its sleep.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->closed = true;
        shared_->jobs.clear();
    }
    shared_->owner = nullptr;
    shared_->wake.notify_all();
    // A printer that does not answer keeps its thread; the program does not
    // wait for it.
    if (!thread_->wait(kFinishWaitMs))
        (void)thread_.release();
}

void SplitTicketPrinter::SetOutput(Output output) {
    output_ = std::move(output);
}

void SplitTicketPrinter::Print(const kavro::SplitTicket& ticket) {
    // The texts in the program's language, looked up here on the window thread.
    const SplitTicketContent content = SplitTicketContentOf(ticket);
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->jobs.push_back({ticket, content, output_});
    }
    shared_->wake.notify_one();
}

bool SplitTicketPrinter::PrintOnSystemPrinter(const kavro::SplitTicket& ticket,
                                              const SplitTicketContent& content,
                                              const TicketSettings& settings, QString* error) {
    const QPrinterInfo info = settings.printer.isEmpty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(settings.printer);
    if (info.isNull()) {
        *error =
            settings.printer.isEmpty()
                ? ResourceText(QStringLiteral("RES_CTL_TICKET_NO_DEFAULT_PRINTER"))
                : ResourceText(QStringLiteral("RES_CTL_TICKET_NO_PRINTER")).arg(settings.printer);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("%1 %2").arg(ticket.eventName).arg(ticket.result.cardNumber));
    // Puts the origin at the paper's edge; PaintSplitTicket adds the margin itself.
    printer.setFullPage(true);
    if (!printer.isValid()) {
        *error = ResourceText(QStringLiteral("RES_CTL_TICKET_NO_PRINTER")).arg(info.printerName());
        return false;
    }
    return PaintSplitTicket(printer, content, settings.paper, error);
}

} // namespace kavro::controls
