// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/preset_runs.h"
#include "fakes.h"
#include "support/expected_texts.h"
#include "trap/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace tolvarin {
namespace {

namespace expected = tolvarin::expected;

using ::testing::ElementsAre;
using testing::ForwardingFileSystem;
using ::testing::IsEmpty;
using testing::RunRig;

// The real file system; after copy number `raiseAfter` (counted over the whole test, from 1)
// it raises the stop request, as a front-end would from its own thread.
class StopAfterCopies : public ForwardingFileSystem {
public:
    StopAfterCopies(std::atomic<bool>& stop, long raiseAfter)
        : stop_(stop), raiseAfter_(raiseAfter) {}
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        return std::make_unique<Batch>(*this, ForwardingFileSystem::beginCopies(source, folder));
    }
    long copies = 0;

private:
    class Batch final : public CopyBatch {
    public:
        Batch(StopAfterCopies& owner, std::unique_ptr<CopyBatch> real)
            : owner_(owner), real_(std::move(real)) {}
        int CopyFileA(const char* name) override {
            const int result = real_->CopyFileA(name);
            if (++owner_.copies == owner_.raiseAfter_) owner_.stop_.store(true);
            return result;
        }

    private:
        StopAfterCopies& owner_;
        std::unique_ptr<CopyBatch> real_;
    };
    std::atomic<bool>& stop_;
    long raiseAfter_;
};

// Raises the stop request while the fill byte's report is shown, that is just before the
// source file is written; or, for an empty source file, just before the clock's wait.
class StopAtMessage final : public Prompt {
public:
    explicit StopAtMessage(std::atomic<bool>& stop) : stop_(stop) {}
    void showMessage(const QString& text, const QString&) override {
        messages.append(text);
        stop_.store(true);
    }
    QStringList messages;

private:
    std::atomic<bool>& stop_;
};

// Raises the stop request at the generator's re-seeding number `raiseAt`: the first is the
// random folder's, the next ones are the names'.
class StopAtReseed final : public RandomSource {
public:
    StopAtReseed(std::atomic<bool>& stop, int raiseAt) : stop_(stop), raiseAt_(raiseAt) {}
    void Randomize() override {
        if (++reseeds_ == raiseAt_) stop_.store(true);
    }
    float Rnd() override { return static_cast<float>((++draws_ % 997) / 1000.0); }

private:
    std::atomic<bool>& stop_;
    int raiseAt_;
    int reseeds_ = 0;
    int draws_ = 0;
};

// Where the stop comes; the run has 2 passes of 3 one-file portions, so 6 copies.
enum class StopAt { BeforeTheRun, NameBuilding, SourceWriting, ClockWait, Copy };

struct StopCase {
    const char* name;
    StopAt at;
    long afterCopy;  // StopAt::Copy: the copy after which the request comes
    int erase;       // Check_Folder_Erase
    // What stays on the drive: for each folder left, the number of files in it.
    std::vector<int> foldersLeft;
};

void PrintTo(const StopCase& stopCase, std::ostream* out) { *out << stopCase.name; }

class RunStop : public ::testing::TestWithParam<StopCase> {};

// A stopped run says so, removes the current pass's folder (with erasing off only an empty one)
// and its source file, writes no log, sounds no tone and gives the window back.
TEST_P(RunStop, RemovesWhatTheRunCreatedAndWritesNoLog) {
    const StopCase& c = GetParam();
    RunRig rig;
    rig.settings.Check_Folder_Erase = c.erase;
    QFile log(rig.logPath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("\"earlier run\"\r\n");
    log.close();

    StopAfterCopies copies(rig.stop, c.afterCopy);
    StopAtMessage atMessage(rig.stop);
    StopAtReseed atReseed(rig.stop, 3);  // the second name of the first pass
    RandomSource* random = &rig.random;
    Prompt* prompt = &rig.prompt;
    switch (c.at) {
        case StopAt::BeforeTheRun:
            rig.stop = true;
            break;
        case StopAt::NameBuilding:
            random = &atReseed;
            break;
        case StopAt::SourceWriting:
            rig.settings.Text_Combination = QStringLiteral("1010 101");  // reported, then written
            prompt = &atMessage;
            break;
        case StopAt::ClockWait:
            rig.settings.Text_Combination = QStringLiteral("1010 101");
            rig.settings.Text_Size = QStringLiteral("0");  // no bytes: the wait comes next
            prompt = &atMessage;
            break;
        case StopAt::Copy:
            rig.fileSystem = &copies;
            break;
    }
    RunEnvironment environment{*rig.fileSystem, rig.clock,
                               rig.tone,        *random,
                               *prompt,         rig.results,
                               rig.window,      rig.programFolder.path(),
                               rig.locale,      unwatchedRunProgress(),
                               rig.stop};
    const RunOutcome outcome = Command_Test_One_Click(rig.settings, ModeFlags{}, environment);

    EXPECT_EQ(outcome, RunOutcome::Stopped);
    ASSERT_FALSE(rig.lines().isEmpty());
    EXPECT_EQ(rig.lines().last(), expected::kRunStopped);
    EXPECT_EQ(rig.lines().count(expected::kRunStopped), 1);
    EXPECT_FALSE(rig.lines().contains(expected::kLogWritten));
    EXPECT_EQ(rig.logBytes(), QByteArray("\"earlier run\"\r\n"));
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_EQ(rig.filesPerResultFolder(), c.foldersLeft);
    EXPECT_TRUE(rig.tone.beeps.empty());
    EXPECT_TRUE(rig.prompt.messages.empty());
    if (c.at == StopAt::BeforeTheRun) {
        EXPECT_EQ(rig.lines(), QStringList{expected::kRunStopped});
        EXPECT_THAT(rig.window.states, IsEmpty());
    } else {
        EXPECT_EQ(rig.lines().first(), expected::kRunStarted);
        EXPECT_THAT(rig.window.states, ElementsAre(false, true));
    }
    if (c.at == StopAt::Copy) {
        EXPECT_EQ(copies.copies, c.afterCopy);
    }
    if (c.at == StopAt::ClockWait) {
        // Stopped during the wait for the clock's next second, not after it.
        EXPECT_LT(rig.clock.sleeps, 1000);
        EXPECT_FALSE(rig.lines().contains(expected::kCopying));
    }
    if (c.at == StopAt::SourceWriting) {
        EXPECT_TRUE(rig.lines().contains(expected::kCreatingSource));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeasurementRun, RunStop,
    ::testing::Values(StopCase{"BeforeTheRun", StopAt::BeforeTheRun, 0, 1, {}},
                      StopCase{"WhileNamesAreBuilt", StopAt::NameBuilding, 0, 1, {}},
                      StopCase{"WhileNamesAreBuiltErasingOff", StopAt::NameBuilding, 0, 0, {}},
                      StopCase{"WhileTheSourceIsWritten", StopAt::SourceWriting, 0, 1, {}},
                      StopCase{"DuringTheClockWait", StopAt::ClockWait, 0, 1, {}},
                      StopCase{"DuringTheClockWaitErasingOff", StopAt::ClockWait, 0, 0, {}},
                      StopCase{"InTheFirstPass", StopAt::Copy, 2, 1, {}},
                      StopCase{"InTheFirstPassErasingOffKeepsTheCopies", StopAt::Copy, 2, 0, {2}},
                      StopCase{"InTheSecondPass", StopAt::Copy, 4, 1, {}},
                      StopCase{"InTheSecondPassErasingOff", StopAt::Copy, 4, 0, {1, 3}},
                      StopCase{"AfterTheLastCopyBeforeTheLog", StopAt::Copy, 6, 1, {}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// A fixed folder that was there before the run is not the run's: a stop leaves it, and the
// user's file in it, in place when erasing is off.
TEST(RunStopFixedFolder, AFolderTheRunDidNotCreateStays) {
    RunRig rig;
    rig.settings.Check_Folder_Const = 1;
    rig.settings.Check_Folder_Erase = 0;
    const QString folder = rig.drive.path() + QStringLiteral("/Результат");
    ASSERT_TRUE(QDir().mkpath(folder));
    StopAfterCopies copies(rig.stop, 1);
    rig.fileSystem = &copies;
    ASSERT_EQ(rig.run(), RunOutcome::Stopped);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// Stops after the first copy, and removing a folder fails, as on a drive gone read-only.
class StopAndFolderRemovalFails final : public StopAfterCopies {
public:
    explicit StopAndFolderRemovalFails(std::atomic<bool>& stop) : StopAfterCopies(stop, 1) {}
    void DeleteFolder(const QString&) override { throw VbError(kErrPermissionDenied); }
};

// A removal that fails after a stop is reported at its line; the source file is removed all the
// same, and the run still counts as stopped.
TEST(RunStopRemoval, AFailedRemovalIsReportedAndTheRunStillStopped) {
    RunRig rig;
    StopAndFolderRemovalFails fileSystem(rig.stop);
    rig.fileSystem = &fileSystem;
    EXPECT_EQ(rig.run(), RunOutcome::Stopped);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text,
              QStringLiteral("Ошибка функции Command_Test_One_Click №70, 'Отказано в разрешении', "
                             "строка 95"));
    EXPECT_EQ(rig.lines().last(), expected::kRunStopped);
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));
    EXPECT_EQ(rig.resultFolders().size(), 1);  // the folder that could not be removed
    EXPECT_FALSE(QFile::exists(rig.logPath()));
}

// A preset's view of a rig: each run of the chain is the rig's run.
class StopRigHost final : public PresetHost {
public:
    explicit StopRigHost(RunRig& rig) : rig_(rig) {}
    ModeFlags& modeFlags() override { return flags; }
    void setText_Size(const QString& text) override { rig_.settings.Text_Size = text; }
    void setText_Files_Portion(const QString& text) override {
        rig_.settings.Text_Files_Portion = text;
    }
    void setCheck_Log_Full(int value) override { rig_.settings.Check_Log_Full = value; }
    RunOutcome clickCommand_Test_One() override {
        outcomes.push_back(rig_.run(flags));
        return outcomes.back();
    }
    Prompt& prompt() override { return rig_.prompt; }

    ModeFlags flags;
    std::vector<RunOutcome> outcomes;

private:
    RunRig& rig_;
};

struct ChainStopCase {
    const char* name;
    std::function<RunOutcome(PresetHost&)> preset;
};

void PrintTo(const ChainStopCase& chain, std::ostream* out) { *out << chain.name; }

class PresetStop : public ::testing::TestWithParam<ChainStopCase> {};

// The user who stops a run of a chain stops the chain: no further run, the flag lowered.
TEST_P(PresetStop, EndsTheChainAtTheStoppedRun) {
    RunRig rig;
    QFile large(rig.programFolder.path() + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("sixteen bytes...");
    large.close();
    StopAfterCopies copies(rig.stop, 8);  // the second run's second copy
    rig.fileSystem = &copies;
    StopRigHost host(rig);

    EXPECT_EQ(GetParam().preset(host), RunOutcome::Stopped);
    EXPECT_THAT(host.outcomes, ElementsAre(RunOutcome::Completed, RunOutcome::Stopped));
    EXPECT_FALSE(host.flags.testMany_Mode);
    EXPECT_FALSE(host.flags.test20GB_Mode);
    EXPECT_EQ(rig.lines().last(), expected::kRunStopped);
    EXPECT_THAT(rig.resultFolders(), IsEmpty());
    EXPECT_TRUE(QFile::exists(large.fileName()));
    // The first run's report only.
    EXPECT_EQ(rig.logBytes().count("\"**********\"\r\n"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PresetRuns, PresetStop,
    ::testing::Values(
        ChainStopCase{"Series", [](PresetHost& host) { return Command_Test_Many_Click(host); }},
        ChainStopCase{"LargeFile", [](PresetHost& host) { return Command_Test_20GB_Click(host); }}),
    [](const ::testing::TestParamInfo<ChainStopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvarin
