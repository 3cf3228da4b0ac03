/*
 * Supplies the default factory through which a program obtains its client objects, and the switch
 * that puts another factory in its place. The functions that return a unique_ptr make a fresh
 * object on each call and leave its ownership to the caller. Client() chooses the factory anew
 * every time, so a replacement affects only the calls made after it was installed.
 */
#include "ClientLibrary.h"

#include "ScoreCardResult.h"
#include "ScoreSystem.h"
#include "impl/CardRecordImpl.h"
#include "impl/ClientSystemImpl.h"
#include "impl/CommandLineOptionsImpl.h"
#include "impl/EntryFieldTableImpl.h"
#include "impl/ScoreSystemImpl.h"

namespace kavro {

namespace {

class ClientLibraryImpl final : public ClientLibrary {
public:
    std::unique_ptr<kavro::ClientSystem> NewClientSystem(QObject* parent) override {
        return std::make_unique<client::ClientSystemImpl>(parent);
    }
    std::unique_ptr<kavro::CommandLineOptions> NewCommandLineOptions() override {
        return std::make_unique<client::CommandLineOptionsImpl>();
    }
    std::unique_ptr<kavro::EntryFieldTable> NewEntryFieldTable() override {
        return std::make_unique<client::EntryFieldTableImpl>();
    }
    std::unique_ptr<kavro::ScoreSystem> NewScoreSystem() override {
        return std::make_unique<client::ScoreSystemImpl>();
    }
    std::unique_ptr<kavro::ScoreCardResult> NewScoreCardResult() override {
        return std::make_unique<client::ScoreCardResultImpl>();
    }
    PhysicalCardDataPtr NewReadout(int cardKind, int cardNumber, double startTime,
                                   double finishTime, const QList<CardPunch>& punches) override {
        return client::MakeReadout(
            client::ReadoutValues{cardKind, cardNumber, startTime, finishTime, punches});
    }
};

} // namespace

ClientLibrary& DefaultClientLibrary() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static ClientLibraryImpl library;
    return library;
}

namespace {
ClientLibrary* g_installedClientLibrary = nullptr;
} // namespace

ClientLibrary& Client() {
    return g_installedClientLibrary ? *g_installedClientLibrary : DefaultClientLibrary();
}

// Null brings the default library back. The pointer is not owned: the library must outlive its
// time here and every use of a reference Client() gave out.
void SetClientLibrary(ClientLibrary* library) {
    g_installedClientLibrary = library;
}

} // namespace kavro
