// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "support/expected_texts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using testing::RunRig;

// Puts texts for the files per portion and the portion count through a whole run and checks how it
// ends: completed, refused with one message, or broken off with an error report at a known line. A
// table row becomes the settings of a fresh rig, and its expected result picks the branch of
// checks. For a refusal that branch also checks that the results list, window, tone and drive show
// no trace of the run.
enum class Expect { Runs, RefusedFiles, RefusedPortions, ErrorAt };

struct CheckCase {
    const char* filesPortion;
    const char* portionCount;
    bool largeFile;
    Expect expect;
    // The report's text must end in this number; rows with another result leave it at 0, which is
    // then not read.
    int line = 0;  // for ErrorAt
};

// GoogleTest finds this by argument-dependent lookup and prints the two texts with a failure. The
// suite has no name generator, so they are what tells the cases apart.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.filesPortion << " / " << c.portionCount << (c.largeFile ? " large file" : "");
}

class SettingsCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Each case makes a real run in a temporary drive (one file per portion keeps it tiny); the
// refusals must leave the results list and the window untouched.
TEST_P(SettingsCheckTest, RefusesAtMostOnceAndFailsANonNumberAtItsLine) {
    const CheckCase& c = GetParam();
    RunRig rig;
    // A refused run must leave exactly this line, so both clearing the list and adding to it would
    // show.
    rig.results.append(QStringLiteral("Окно результатов."));
    rig.settings.Text_Files_Portion = QString::fromUtf8(c.filesPortion);
    rig.settings.Text_Portion_Count = QString::fromUtf8(c.portionCount);
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    ModeFlags flags;
    flags.test20GB_Mode = c.largeFile;
    if (c.largeFile) {
        // The file stays empty: opening it for writing creates it, and leaving the block closes it
        // before the run.
        QFile large(rig.programFolder.path() + QStringLiteral("/File.20GB"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    }
    const RunOutcome outcome = rig.run(flags);
    switch (c.expect) {
        case Expect::Runs:
            EXPECT_EQ(outcome, RunOutcome::Completed);
            EXPECT_TRUE(rig.prompt.messages.empty());
            break;
        case Expect::RefusedFiles:
        case Expect::RefusedPortions:
            EXPECT_EQ(outcome, RunOutcome::Refused);
            ASSERT_EQ(rig.prompt.messages.size(), 1u);
            EXPECT_EQ(rig.prompt.messages[0].text, c.expect == Expect::RefusedFiles
                                                       ? expected::kRefusedFilesPortion
                                                       : expected::kRefusedPortionCount);
            EXPECT_EQ(rig.prompt.messages[0].title, expected::kApplicationTitle);
            EXPECT_EQ(rig.lines(), QStringList{QStringLiteral("Окно результатов.")});
            EXPECT_TRUE(rig.window.states.empty());
            EXPECT_TRUE(rig.tone.beeps.empty());
            EXPECT_TRUE(rig.resultFolders().isEmpty());
            break;
        case Expect::ErrorAt:
            EXPECT_EQ(outcome, RunOutcome::ErrorReport);
            ASSERT_EQ(rig.prompt.messages.size(), 1u);
            EXPECT_TRUE(rig.prompt.messages[0].text.endsWith(QStringLiteral("строка ") +
                                                             QString::number(c.line)))
                << rig.prompt.messages[0].text.toStdString();
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsCheckTest,
                         ::testing::Values(CheckCase{"10000", "3", false, Expect::Runs},
                                           CheckCase{"1", "3", false, Expect::Runs},
                                           CheckCase{"1,0", "3", false, Expect::Runs},
                                           CheckCase{"9999", "3", false, Expect::RefusedFiles},
                                           CheckCase{"0", "3", false, Expect::RefusedFiles},
                                           CheckCase{"-5", "3", false, Expect::RefusedFiles},
                                           CheckCase{"2", "3", false, Expect::RefusedFiles},
                                           CheckCase{"1,5", "3", false, Expect::RefusedFiles},
                                           // Both wrong: only the first message.
                                           CheckCase{"9999", "2", false, Expect::RefusedFiles},
                                           CheckCase{"1", "2", false, Expect::RefusedPortions},
                                           CheckCase{"1", "2", true, Expect::Runs},
                                           CheckCase{"1", "1", true, Expect::Runs},
                                           CheckCase{"1", "0", true, Expect::ErrorAt, 32},
                                           CheckCase{"", "3", false, Expect::ErrorAt, 13},
                                           CheckCase{"abc", "3", false, Expect::ErrorAt, 13},
                                           CheckCase{"1", "x", true, Expect::ErrorAt, 17}));

}  // namespace
}  // namespace tolvarin
