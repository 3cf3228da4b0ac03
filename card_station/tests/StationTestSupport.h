#pragma once

#include "ClientSystem.h"
#include "frmCardpairMain.h"
#include "impl/CardRecordImpl.h"
#include "store/EventStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kavro::test {

// Two events on disk: Foot-O runners 1 (card 100) and 3 (card 300), Score-O
// runners 2 (card 200) and 3 (card 300); card 400 is in neither. The station
// window is connected to both. Its readout journal lives in the test's folder
// (XDG_DATA_HOME).
class StationTest : public ::testing::Test {
public:
    static PhysicalCardDataPtr Readout(int kind, int card, QList<int> codes = {31, 32});

protected:
    void SetUp() override;
    void TearDown() override;

    QString CreateEvent(const QString& name, const QList<std::pair<int, int>>& runnersAndCards,
                        bool score);
    // Adds runners (number, card) to the connected event of `client`, on
    // course A with `withCourse`, and waits until the client knows them.
    void AddRunners(const QString& path, ClientSystem* client,
                    const QList<std::pair<int, int>>& runnersAndCards, bool withCourse);

    QTemporaryDir dir_;
    QString footPath_;
    QString scorePath_;
    QByteArray savedConfigHome_;
    QByteArray savedDataHome_;
    QByteArray savedRuntime_;
    std::unique_ptr<frmCardpairMain> window_;
};

// Runs this test program again, with `childVariable` set and only the test
// `childTest`, until it prints RECORDED, then kills it as a crash or a
// pulled plug would end the station. It shares this test's folders, and so
// its journal.
void KillChildOnceRecorded(const char* childVariable, const QString& childTest, int waitMs);

} // namespace kavro::test
