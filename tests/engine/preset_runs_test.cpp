// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/preset_runs.h"

#include "fakes.h"
#include "support/expected_texts.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using testing::RunRig;

// The rig's settings stand for the window's controls.
class RigPresetHost final : public PresetHost {
public:
    // Only a reference is kept, so the rig must outlive the host; the tests declare the rig first
    // for that reason.
    explicit RigPresetHost(RunRig& rig) : rig_(rig) {}
    // Hands out the host's own flags, so a mode the preset raises here is what the next click
    // passes to the run.
    ModeFlags& modeFlags() override { return flags; }
    void setText_Size(const QString& text) override {
        rig_.settings.Text_Size = text;
        sizesWritten << text;
    }
    void setText_Files_Portion(const QString& text) override {
        rig_.settings.Text_Files_Portion = text;
    }
    void setCheck_Log_Full(int value) override { rig_.settings.Check_Log_Full = value; }
    // Flags and size are noted before the run starts, since the preset lowers its flag later and
    // the end state alone couldn't show what each run was given. The size is read from the
    // settings, so it is the one the run really uses.
    RunOutcome clickCommand_Test_One() override {
        flagsSeen.push_back(flags);
        sizesRun << rig_.settings.Text_Size;
        return rig_.run(flags);
    }
    Prompt& prompt() override { return rig_.prompt; }

    ModeFlags flags;
    QStringList sizesWritten;
    QStringList sizesRun;
    std::vector<ModeFlags> flagsSeen;

private:
    RunRig& rig_;
};

// Ten sizes with three runs each make 30 runs. Each size is written once, before its three runs,
// and the last one stays in the settings afterwards.
TEST(PresetRuns, SeriesRunsThreeTimesPerSizeInTheTablesOrder) {
    RunRig rig;
    rig.settings.Check_Log_Full = 0;
    // One pass per run keeps the 30 runs short.
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    RigPresetHost host(rig);
    EXPECT_EQ(Command_Test_Many_Click(host), RunOutcome::Completed);

    const QStringList sizes{"4096", "1",    "4097",  "512",   "1024",
                            "2048", "8192", "16384", "32768", "65536"};
    EXPECT_EQ(host.sizesWritten, sizes);
    // Fatal on a wrong count, because the loop below indexes up to 29.
    ASSERT_EQ(host.sizesRun.size(), 30);
    // Integer division maps runs to sizes: runs 0 to 2 use "4096", runs 3 to 5 use "1", and run 29
    // uses the tenth entry, "65536".
    for (int i = 0; i < 30; ++i) EXPECT_EQ(host.sizesRun[i], sizes[i / 3]);
    for (const ModeFlags& seen : host.flagsSeen) EXPECT_TRUE(seen.testMany_Mode);
    EXPECT_FALSE(host.flags.testMany_Mode);
    EXPECT_EQ(rig.settings.Text_Size, QStringLiteral("65536"));
    // Every completed run appended its block: 30 blocks of three separators.
    EXPECT_EQ(rig.logBytes().count("\"**********\"\r\n"), 90);
}

// A refusal doesn't end the series: all 30 runs are tried, each shows its own message, and the
// flag still comes down at the end.
TEST(PresetRuns, SeriesWithRefusedSettingsShowsEveryRefusalAndLowersItsFlag) {
    RunRig rig;
    rig.settings.Text_Files_Portion = QStringLiteral("9999");
    RigPresetHost host(rig);
    EXPECT_EQ(Command_Test_Many_Click(host), RunOutcome::Refused);
    EXPECT_EQ(rig.prompt.messages.size(), 30u);
    EXPECT_FALSE(host.flags.testMany_Mode);
}

TEST(PresetRuns, LargeFilePresetWithoutTheFileFailsEachRunAndLeavesItsValues) {
    RunRig rig;
    // Starts at 0 so that the 1 found at the end can only come from the preset.
    rig.settings.Check_Log_Full = 0;
    RigPresetHost host(rig);
    EXPECT_EQ(Command_Test_20GB_Click(host), RunOutcome::CopyFailure);
    ASSERT_EQ(rig.prompt.messages.size(), 3u);
    for (const auto& message : rig.prompt.messages) {
        EXPECT_EQ(message.text, expected::kCopyFailed);
        EXPECT_EQ(message.title, expected::kCopyFailedTitle);
    }
    // One entry per run: a failed copy doesn't keep the preset from starting the next of its three
    // runs.
    ASSERT_EQ(host.flagsSeen.size(), 3u);
    for (const ModeFlags& seen : host.flagsSeen) EXPECT_TRUE(seen.test20GB_Mode);
    EXPECT_FALSE(host.flags.test20GB_Mode);
    EXPECT_EQ(rig.settings.Text_Files_Portion, QStringLiteral("1"));
    EXPECT_EQ(rig.settings.Check_Log_Full, 1);
}

TEST(PresetRuns, LargeFilePresetCopiesTheFileOncePerPortion) {
    RunRig rig;
    // Keeps the copy folders after each pass, so that they can be counted below.
    rig.settings.Check_Folder_Erase = 0;
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.settings.Text_Portion_Count = QStringLiteral("2");
    // An empty file is enough, as the test looks at the copies made and not at their size.
    QFile large(rig.programFolder.path() + QStringLiteral("/File.20GB"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.close();
    RigPresetHost host(rig);
    EXPECT_EQ(Command_Test_20GB_Click(host), RunOutcome::Completed);
    // Three runs of one pass each leave three folders.
    EXPECT_EQ(rig.resultFolders().size(), 3);
    EXPECT_TRUE(rig.lines().contains(expected::kCopying));  // detailed lines forced on
}

}  // namespace
}  // namespace tolvarin
