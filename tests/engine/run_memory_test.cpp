// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "platform/available_memory.h"
#include "support/expected_texts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <fstream>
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

}  // namespace
}  // namespace tolvarin
