// The station's window and its result list window with the shipped
// settings, fonts and language texts: no caption, button or reader box is
// cut off, in English and in Japanese. With KAVRO_SCREENSHOT_DIR set,
// pictures are saved there (station-<language>.png, results-<language>.png).

#include "CommonSettings.h"
#include "ResultListWindow.h"
#include "ShippedLayout.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

ResultList SampleScoreList() {
    ResultList list;
    list.kind = ResultList::Kind::Score;
    list.eventName = QStringLiteral("Score-O");
    list.prepared = QDateTime::currentDateTime();
    ResultListPart part;
    const ResultStatus statuses[] = {ResultStatus::OK,           ResultStatus::OK,
                                     ResultStatus::MissingPunch, ResultStatus::DidNotFinish,
                                     ResultStatus::OverTime,     ResultStatus::NotEvaluable,
                                     ResultStatus::DidNotStart,  ResultStatus::NotCompeting};
    int place = 0;
    for (ResultStatus status : statuses) {
        ResultListRow row;
        row.place = status == ResultStatus::OK ? ++place : 0;
        row.name = QStringLiteral("Runner %1").arg(part.rows.size() + 1);
        row.status = status;
        row.runningSeconds = 2400 + 60 * static_cast<int>(part.rows.size());
        row.rawPoint = 80;
        row.adjustPoint = -5;
        row.resultPoint = 75;
        part.rows.append(row);
    }
    list.parts = {part};
    return list;
}

QString RuntimeFolder() {
    return QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath();
}

class StationLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
        // The station's readout journal of this test, not the user's.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        qputenv("XDG_DATA_HOME", savedDataHome_);
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }

    QTemporaryDir dir_;
    QByteArray savedConfigHome_;
    QByteArray savedDataHome_;
    QByteArray savedRuntime_;
};

TEST_P(StationLayout, EveryTextIsWhole) {
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFileInfo::exists(RuntimeFolder() + "/resource-" + language + ".txt"));
    ShippedInstallation installation(RuntimeFolder(), language);
    ASSERT_EQ(CurrentLanguage(), language);

    frmCardpairMain window;
    window.Init();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "station-" + language + ".png");

    // The result list window with a list of each status on show.
    controls::ResultListWindow results(nullptr, &window);
    results.ShowList(SampleScoreList());
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
    QApplication::processEvents();
    ExpectNothingClipped(&results);
    SaveScreenshot(&results, "results-" + language + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, StationLayout, ::testing::Values("en", "ja"));

} // namespace
