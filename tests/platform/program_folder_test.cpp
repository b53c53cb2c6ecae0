#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/tone.h"

namespace tolvarin {
namespace {

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
    const QString folder = executableFolder();
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    const std::string self = folder.toStdString() + "/tolvarin_platform_tests";
    EXPECT_EQ(access(self.c_str(), X_OK), 0) << self;
}

TEST(AlsaTone, ReturnsWithoutErrorWhetherOrNotThereIsASoundDevice) {
    AlsaTone tone;
    EXPECT_NO_THROW(tone.Beep(2500, 20));
}

}  // namespace
}  // namespace tolvarin
