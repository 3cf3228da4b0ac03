#pragma once

#include "ClientSystemImpl.h"
#include "EventStore.h"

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
    // heading and two entries).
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

protected:
    QTemporaryDir dir_;
    QByteArray savedConfigHome_;
    QByteArray savedEvent_;
};

} // namespace kavro::client::test
