// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "support/expected_texts.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace tolvarin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::RunRig;

// A group of one that writes down where the run met it and stamps each boundary itself: pass p,
// boundary k at p * 100 + k * k seconds, so portion k lasts 2k - 1 seconds. It stops the run at
// the meeting numbered `stopAt` (0 for never).
class RecordingSync final : public PortionSync {
public:
    explicit RecordingSync(int stopAt = 0) : stopAt_(stopAt) {}

    QString copyFolder(const QString& passFolder) override {
        QDir().mkdir(passFolder);
        events.push_back(QStringLiteral("folder"));
        return passFolder + QStringLiteral("/own");
    }
    bool passStarting(int pass) override {
        events.push_back(QStringLiteral("pass %1").arg(pass));
        return ++meetings != stopAt_;
    }
    // The stamps it gives read (pass * 100 + boundary²) whole seconds on the rig's clock.
    bool boundaryReached(int pass, int boundary, Clock&, ClockReading& reading) override {
        events.push_back(QStringLiteral("boundary %1 %2").arg(pass).arg(boundary));
        reading.wallNanoseconds = (pass * 100 + boundary * boundary) * 1'000'000'000LL;
        reading.steadyNanoseconds = reading.wallNanoseconds;
        return ++meetings != stopAt_;
    }

    std::vector<QString> events;

private:
    int stopAt_;
    int meetings = 0;
};

RunOutcome runWith(RunRig& rig, PortionSync& sync) {
    RunEnvironment environment{*rig.fileSystem, rig.clock,
                               rig.tone,        rig.random,
                               rig.prompt,      rig.results,
                               rig.window,      rig.programFolder.path(),
                               rig.locale,      unwatchedRunProgress(),
                               neverStopped(),  sync};
    return Command_Test_One_Click(rig.settings, {}, environment);
}

const std::vector<QString> kEveryMeeting{
    "folder", "pass 0", "boundary 0 0", "boundary 0 1", "boundary 0 2", "boundary 0 3",
    "folder", "pass 1", "boundary 1 0", "boundary 1 1", "boundary 1 2", "boundary 1 3"};

TEST(PortionSync, TheRunMeetsItBeforeEachPassAndAtEveryBoundaryAndCopiesWhereItSays) {
    RunRig rig;
    rig.settings.Check_Folder_Erase = 0;
    RecordingSync sync;
    ASSERT_EQ(runWith(rig, sync), RunOutcome::Completed);
    EXPECT_THAT(sync.events, ElementsAreArray(kEveryMeeting));
    // Each pass's copies lie in the folder the group gave, inside the pass's folder.
    const QStringList passFolders = rig.resultFolders();
    ASSERT_EQ(passFolders.size(), 2);
    for (const QString& folder : passFolders) {
        const QDir pass(rig.drive.path() + QLatin1Char('/') + folder);
        EXPECT_THAT(pass.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                    ElementsAre(QStringLiteral("own")));
        EXPECT_EQ(QDir(pass.filePath(QStringLiteral("own"))).entryList(QDir::Files).size(), 3);
    }
}

TEST(PortionSync, ItsStampsAreTheOnesTheRunTimesAndAnalyses) {
    RunRig rig;
    RecordingSync sync;
    ASSERT_EQ(runWith(rig, sync), RunOutcome::Completed);
    EXPECT_TRUE(rig.lines().contains(expected::portionAverage(2, "3")));
    EXPECT_TRUE(rig.lines().contains(expected::portionAverage(3, "5")));
    EXPECT_TRUE(rig.lines().contains(expected::overallAverage("4")));
}

// A stop at one of the meetings, numbered from 1 in the order of kEveryMeeting less the
// folders.
struct StopCase {
    const char* name;
    int meeting;
};

void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.name; }

class StoppedByTheGroup : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedByTheGroup, EndsAsStoppedRemovingWhatItMadeWithoutAnalysisOrLog) {
    RunRig rig;
    RecordingSync sync(GetParam().meeting);
    EXPECT_EQ(runWith(rig, sync), RunOutcome::Stopped);

    // No meeting after the stop.
    std::vector<QString> meetings;
    for (const QString& event : sync.events) {
        if (event != QStringLiteral("folder")) meetings.push_back(event);
    }
    EXPECT_EQ(meetings.size(), static_cast<std::size_t>(GetParam().meeting));
    EXPECT_TRUE(rig.prompt.messages.empty());
    EXPECT_EQ(rig.lines().last(), expected::kRunStopped);
    EXPECT_FALSE(rig.lines().contains(expected::kComputingAverages));
    EXPECT_FALSE(QFile::exists(rig.logPath()));
    // The source file and the copy folder of the pass under way are gone; the window is back.
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    for (const QString& folder : rig.resultFolders()) {
        EXPECT_FALSE(
            QDir(rig.drive.path() + QLatin1Char('/') + folder + QStringLiteral("/own")).exists())
            << folder.toStdString();
    }
    EXPECT_THAT(rig.window.states, ElementsAre(false, true));
}

INSTANTIATE_TEST_SUITE_P(PortionSync, StoppedByTheGroup,
                         ::testing::Values(StopCase{"BeforeTheFirstPass", 1},
                                           StopCase{"AtThePassStart", 2},
                                           StopCase{"AtAPortionsEnd", 4},
                                           StopCase{"BeforeTheSecondPass", 6},
                                           StopCase{"AtTheLastBoundary", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
