// desk_probe EVENT COUNT TOTAL SEED: a relay desk without a window, for the
// tests of several workstations on one event. It connects like a desk,
// sends COUNT entry commands (sprint registrations and cancels of entries
// 1-12, so that the desks run into each other), and waits until it has
// received TOTAL change records. Then it prints what it received:
//
//   SEQUENCES 1,2,3,...          the sequence numbers, in arrival order
//   TERMINALS T1=n,T2=m          records per terminal
//   TABLE No use: n / One use: n / Over use: n, then one line per entry
//
// Exit 0, or 3 when the records did not all arrive within a minute.

#include "ChangesData.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "EntryReport.h"
#include "EventSystem.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace kavro;

namespace {

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

class Probe {
public:
    Probe(QString event, int count, int total, quint32 seed)
        : event_(std::move(event)), left_(count), total_(total), random_(seed) {
        client_ = Client().NewClientSystem();
        client_->Init(nullptr, QStringLiteral("RelayEntry"), true);
        root_ = std::make_unique<clsEntrySystem>();
        root_->Init(client_.get(), nullptr);
        Store().SetShowDataErrorWindow(false);
        QObject::connect(client_.get(), &ClientSystem::Initialized,
                         [this] { client_->Connect(event_, 0); });
        QObject::connect(client_->EventSystem()->ChangesData(), &ChangesData::GotExtraChangesData,
                         [this](const QString&, const QString& line, bool) { Received(line); });
        QObject::connect(&Store(), &clsEntryData::Refreshed, [this] { StartSending(); });
        sender_.setInterval(10);
        QObject::connect(&sender_, &QTimer::timeout, [this] { SendOne(); });
    }

private:
    clsEntryData& Store() const { return *root_->EntryDataObject(); }

    void StartSending() {
        if (!started_ && left_ > 0)
            sender_.start();
        started_ = true;
        Finish();
    }

    void SendOne() {
        if (left_ <= 0)
            return sender_.stop();
        const QString entry = QStringLiteral("ENTRY_%1").arg(random_.bounded(1, 13));
        if (random_.bounded(4) == 0) {
            Store().AddEntryCommand(clsEntryData::kCancelCommand, {entry});
        } else {
            const QString runner = QStringLiteral("RUNNER_%1").arg(random_.bounded(1001, 1013));
            Store().AddEntryCommand(clsEntryData::kIndividualCommand, {runner, entry});
        }
        ChangesData* changes = client_->EventSystem()->ChangesData();
        if (changes->CommitChanges()) {
            --left_;
        } else {
            changes->DiscardChanges(); // tried again with the next tick
        }
    }

    void Received(const QString& line) {
        const QStringList fields = line.split(u',');
        sequences_.append(fields.value(0));
        terminals_[fields.value(1)] += 1;
        Finish();
    }

    void Finish() {
        if (!started_ || left_ > 0 || sequences_.size() < total_)
            return;
        Print(QStringLiteral("SEQUENCES ") + sequences_.join(u','));
        QStringList terminals;
        for (auto it = terminals_.cbegin(); it != terminals_.cend(); ++it)
            terminals.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
        Print(QStringLiteral("TERMINALS ") + terminals.join(u','));
        const QStringList headings{QStringLiteral("No use"), QStringLiteral("One use"),
                                   QStringLiteral("Over use")};
        for (int table = 0; table < 3; ++table) {
            const EntryItemList& entries = UseTable(Store(), table);
            Print(QStringLiteral("TABLE %1: %2").arg(headings[table]).arg(entries.Count()));
            for (const EntryItemPtr& entry : entries)
                Print(EntryUseCells(*entry, client_->EventSystem()->DataSystem()).join(u'\t'));
        }
        std::fflush(stdout);
        QApplication::exit(0);
    }

    QString event_;
    int left_;
    int total_;
    QRandomGenerator random_;
    bool started_ = false;
    std::unique_ptr<ClientSystem> client_;
    std::unique_ptr<clsEntrySystem> root_;
    QStringList sequences_;
    QMap<QString, int> terminals_;
    QTimer sender_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: desk_probe EVENT COUNT TOTAL SEED\n");
        return 2;
    }
    Probe probe(arguments[1], arguments[2].toInt(), arguments[3].toInt(), arguments[4].toUInt());
    QTimer::singleShot(60000, [] { QApplication::exit(3); });
    return QApplication::exec();
}
