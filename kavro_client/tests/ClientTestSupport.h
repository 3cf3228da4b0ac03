#pragma once

#include "impl/ClientSystemImpl.h"
#include "store/EventStore.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavro::client::test {

// Waits, running the event loop, until the condition holds (false after the timeout).
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Writes down, in order, every event a client raises:
// "Connecting", "Connected", "FinishInitData", "Record ENTRY <line> init", ...
class EventRecorder {
public:
    explicit EventRecorder(ClientSystemImpl& client);
    QStringList events;
    // The LineData of the records received, in order.
    QStringList RecordLines() const;
    int Count(const QString& event) const { return static_cast<int>(events.count(event)); }
};

// Where a test's events live: event files, or databases on the test server.
enum class Backend { File, Server };

// Every test gets its own folder and its own per-user settings
// (XDG_CONFIG_HOME), and KAVRO_EVENT is unset.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A small event: relay teams 1..5 ("Team 1".."Team 5"; team 3 has three
    // legs, the others four; leg 2 of team 2 has no runner) with runners
    // team * 10 + leg, sprint runners 1001..1010 (card numbers 5001..5010,
    // 1005 and 1006 sharing card 5005), flag field lists A {"FRESHMEN_TEAM"}
    // and B {}, and "Entry.dat" under ENTRY with `entryLines` (default: a
    // heading and two entries). Gives the event's path, or its URL when the
    // test runs on the server.
    QString CreateEvent(const QString& name = QStringLiteral("event.kavro"),
                        const QByteArray& entryFile = DefaultEntryFile());
    static QByteArray DefaultEntryFile();

    // A client (identity "RelayEntry", ENTRY/Entry.dat registered) connected
    // to the event, after its initial batch ended.
    std::unique_ptr<ClientSystemImpl> ConnectedClient(const QString& path);
    // Runs the event loop until the client has finished connecting.
    static bool WaitConnected(ClientSystemImpl& client);

    // Commits through a fresh store connection, as another program would.
    void CommitElsewhere(const QString& path, const QList<StoreChange>& changes);

    // Where a new event goes: the file `name` in the test's folder, or a new
    // database on the test server.
    QString NewEventLocation(const QString& name);
    Backend CurrentBackend() const { return backend_; }
    // Makes the test use `backend`; false when that is the server and there
    // is none (the test then skips itself).
    bool UseBackend(Backend backend);

protected:
    Backend backend_ = Backend::File;
    QTemporaryDir dir_;
    QByteArray savedConfigHome_;
    QByteArray savedEvent_;
};

// A test that runs once on event files and once on the test server (skipped
// when there is none): TEST_P, then KAVRO_ON_BOTH_BACKENDS(Suite). A fixture
// deriving from it calls BackendTest::SetUp() first and returns when
// IsSkipped().
class BackendTest : public ClientTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

#define KAVRO_ON_BOTH_BACKENDS(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(::kavro::client::test::Backend::File,               \
                                               ::kavro::client::test::Backend::Server),            \
                             ::kavro::client::test::BackendName)

} // namespace kavro::client::test
