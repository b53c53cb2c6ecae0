// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "platform/available_memory.h"
#include "support/expected_texts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

namespace tolvarin {
namespace {

using testing::RunRig;

// The value in kB of a line of /proc/self/status, in bytes.
double statusBytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) return std::stod(line.substr(key.size())) * 1024;
    }
    return 0;
}

// Lets the process's address space grow by `room` at most while it lasts, so that the memory
// a run can get is small and known, and a run that allocated what it should not would fail
// small instead of taking the machine's memory.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(double room) {
        if (getrlimit(RLIMIT_AS, &saved_) != 0) return;
        rlimit cap = saved_;
        cap.rlim_cur = static_cast<rlim_t>(statusBytes("VmSize:") + room);
        if (saved_.rlim_max != RLIM_INFINITY && cap.rlim_cur > saved_.rlim_max) return;
        active_ = setrlimit(RLIMIT_AS, &cap) == 0;
    }
    ~AddressSpaceCap() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

TEST(RunMemory, TablesThatFitOneByOneButNotTogetherFailAtLine30BeforeAnyIsMade) {
    RunRig rig;
    RunRig namesAlone;
    AddressSpaceCap cap(256.0 * 1024 * 1024);
    ASSERT_TRUE(cap.active());
    const double available = static_cast<double>(availableMemoryBytes().value_or(0));
    ASSERT_GT(available, 0);

    // One file per portion: the names table has an entry per portion boundary, its offset and
    // a name of some 20 to 30 bytes, so six passes of stamps and the names come to more than
    // the memory, while one pass fits.
    const double boundaries = std::floor(available / 60);
    const double portionTimes = 6 * boundaries * sizeof(double);
    // An offset, "File.tmp", one digit of the fraction, one of the index and the NUL.
    const double namesAtLeast = boundaries * (sizeof(std::size_t) + sizeof("File.tmp") + 2);
    ASSERT_LT(portionTimes, available);
    ASSERT_GT(portionTimes + namesAtLeast, 1.05 * available);

    for (RunRig* r : {&rig, &namesAlone}) {
        r->settings.Text_Files_Portion = QStringLiteral("1");
        r->settings.Text_Portion_Count = QString::number(boundaries - 1, 'f', 0);
        r->settings.Check_Folder_Const = 1;
    }
    rig.settings.Text_Measurement_Count = QStringLiteral("6");
    const double peakBefore = statusBytes("VmHWM:");
    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
              expected::errorReport(QStringLiteral("Command_Test_One_Click"), 7,
                                    QStringLiteral("Недостаточно памяти"), 30)
                  .toStdString());
    // No table was filled on the way: the portion times alone would have raised the peak by
    // more than half the memory.
    EXPECT_LT(statusBytes("VmHWM:") - peakBefore, 0.1 * available);
    EXPECT_TRUE(QDir(rig.drive.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(rig.programFolder.path() + QStringLiteral("/File.tmp")));

    // The names fit on their own: with one pass the same run makes its tables and stops only
    // where it finds no drive to create its folder on.
    namesAlone.settings.Text_Measurement_Count = QStringLiteral("1");
    namesAlone.settings.Drive = namesAlone.drive.path() + QStringLiteral("/gone");
    ASSERT_EQ(namesAlone.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(namesAlone.prompt.messages.size(), 1u);
    EXPECT_TRUE(namesAlone.prompt.messages[0].text.endsWith(QStringLiteral("строка 45")))
        << namesAlone.prompt.messages[0].text.toStdString();
}

// A workload's pass holds, beside the run's tables, what grows with its files as the names do:
// its plan and each writer's figures per portion, and the names of the subfolders. The check
// before the tables counts them, so a pass too large for memory fails at line 30 before anything
// is named or made, where the same run without the workload makes its tables.
struct WorkloadMemoryCase {
    const char* name;
    int threads;
    std::int64_t filesPerDir;
    const char* filesPerPortion;
    // The portions a pass gets for each byte of the memory: few enough for the tables without
    // the workload, too many for the workload's own.
    double portionsPerByte;
};

void PrintTo(const WorkloadMemoryCase& c, std::ostream* out) { *out << c.name; }

class WorkloadMemoryTest : public ::testing::TestWithParam<WorkloadMemoryCase> {};

TEST_P(WorkloadMemoryTest, APassTooLargeForMemoryFailsAtLine30BeforeAnythingIsNamed) {
    const WorkloadMemoryCase& c = GetParam();
    RunRig rig;
    RunRig withoutWorkload;
    AddressSpaceCap cap(256.0 * 1024 * 1024);
    ASSERT_TRUE(cap.active());
    const double available = static_cast<double>(availableMemoryBytes().value_or(0));
    ASSERT_GT(available, 0);
    const QString portions = QString::number(std::floor(available * c.portionsPerByte), 'f', 0);
    for (RunRig* r : {&rig, &withoutWorkload}) {
        r->settings.Text_Files_Portion = QString::fromLatin1(c.filesPerPortion);
        r->settings.Text_Portion_Count = portions;
        r->settings.Text_Measurement_Count = QStringLiteral("1");
        r->settings.Check_Folder_Const = 1;
    }
    rig.workload.threads = c.threads;
    rig.workload.filesPerDir = c.filesPerDir;

    const double peakBefore = statusBytes("VmHWM:");
    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
              expected::errorReport(QStringLiteral("Command_Test_One_Click"), 7,
                                    QStringLiteral("Недостаточно памяти"), 30)
                  .toStdString());
    EXPECT_LT(statusBytes("VmHWM:") - peakBefore, 0.1 * available);
    EXPECT_TRUE(QDir(rig.drive.path()).isEmpty());
    EXPECT_EQ(rig.lines().filter(expected::kFillingNames).size(), 0);

    // Without the workload the tables fit: the run stops only where it finds no drive.
    withoutWorkload.settings.Drive = withoutWorkload.drive.path() + QStringLiteral("/gone");
    ASSERT_EQ(withoutWorkload.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(withoutWorkload.prompt.messages.size(), 1u);
    EXPECT_TRUE(withoutWorkload.prompt.messages[0].text.endsWith(QStringLiteral("строка 45")))
        << withoutWorkload.prompt.messages[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    RunMemory, WorkloadMemoryTest,
    ::testing::Values(
        // One file a portion: each of the 1024 writers keeps a time and a count per portion
        // twice over (its figures and their record), some 32 KiB a portion in all, against
        // some 50 bytes of names and stamps.
        WorkloadMemoryCase{"ManyWritersOfOneFilePortions", 1024, 0, "1", 1.0 / 20000},
        // A folder for every file: a subfolder's name ("Папка" and a number, 21 bytes and an
        // offset) beside each file's name (some 37 bytes with its offset).
        WorkloadMemoryCase{"AFolderForEveryFile", 0, 1, "10000", 1.0 / 500000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
