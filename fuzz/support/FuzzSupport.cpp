/*
 * Gives the code under test a client library and a fixed environment, so that an input behaves the
 * same on any machine. Client() hands out the library that was set, or else a small built-in one
 * with real field tables and readouts. FuzzInit prepares settings and texts and has to run before
 * a parser is called; Require ends the process when a property does not hold.
 */
#include "FuzzSupport.h"

#include "ClientLibrary.h"
#include "CommonSettings.h"
#include "PathHelpers.h"
#include "TextResources.h"
#include "impl/CardRecordImpl.h"
#include "impl/EntryFieldTableImpl.h"

#include <cstdio>
#include <cstdlib>

namespace kavro {

namespace {

// The parts of the client library that the parsers reach: the entry field
// table and readouts. Nothing else is created by the code under test.
class FuzzClientLibrary final : public ClientLibrary {
public:
    std::unique_ptr<kavro::ClientSystem> NewClientSystem(QObject*) override { return nullptr; }
    std::unique_ptr<kavro::CommandLineOptions> NewCommandLineOptions() override { return nullptr; }
    std::unique_ptr<kavro::EntryFieldTable> NewEntryFieldTable() override {
        return std::make_unique<client::EntryFieldTableImpl>();
    }
    std::unique_ptr<kavro::ScoreSystem> NewScoreSystem() override { return nullptr; }
    std::unique_ptr<kavro::ScoreCardResult> NewScoreCardResult() override { return nullptr; }
    PhysicalCardDataPtr NewReadout(int cardKind, int cardNumber, double startTime,
                                   double finishTime, const QList<CardPunch>& punches) override {
        return client::MakeReadout(
            client::ReadoutValues{cardKind, cardNumber, startTime, finishTime, punches});
    }
};

// Client and SetClientLibrary share this one pointer. As a function-local static it is ready even
// when another file's static initialiser asks for it.
ClientLibrary*& InstalledLibrary() {
    static ClientLibrary* library = nullptr;
    return library;
}

} // namespace

ClientLibrary& DefaultClientLibrary() {
    static FuzzClientLibrary library;
    return library;
}

// The pointer is looked up on each call, so setting nullptr brings the default library back.
ClientLibrary& Client() {
    return InstalledLibrary() ? *InstalledLibrary() : DefaultClientLibrary();
}

// Ownership stays with the caller, who must keep the library alive while it is set.
void SetClientLibrary(ClientLibrary* library) {
    InstalledLibrary() = library;
}

namespace fuzz {

void FuzzInit() {
    static bool done = false;
    if (done)
        return;
    done = true;
    qunsetenv("KAVRO_ANSI_CODEPAGE");
    // The overrides come before LoadCommonSettings, since they decide where it looks.
    SetExecutableFolderOverride(QStringLiteral("/nonexistent/kavro-fuzz/bin"));
    SetAppDataFolderOverride(QString());
    SetProgramArgumentsOverride(QString());
    LoadCommonSettings();
    // An empty text table, so that text lookups do not look for files again.
    LoadTextResourceLines({});
}

QByteArray CsvRecord(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    // The field is taken by value because replace changes it in place. The fields a"b and an empty
    // one give "a""b","" and a line feed.
    for (QString field : fields)
        quoted.append(u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return quoted.join(u',').toUtf8() + '\n';
}

void Require(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    // abort also works in builds where assert is compiled out.
    std::abort();
}

} // namespace fuzz
} // namespace kavro
