#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::patternBytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

struct ModeCase {
    const char* name;
    OpenMode mode;
    std::optional<std::string> before;  // empty: no file yet
    std::string after;
};

// Keeps test names short in ctest's listing: the case's name says all.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class OpenModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(OpenModeTest, OpensAsItsModeSays) {
    TempFolder temp;
    const std::string path = temp.file("Лог.txt");
    if (GetParam().before) writeFile(path, *GetParam().before);

    OutputFile file(temp.qfile("Лог.txt"), GetParam().mode);
    file.writeDelimited(QStringLiteral("new"));
    file.close();

    EXPECT_EQ(readFile(path), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OpenModeTest,
    ::testing::Values(ModeCase{"BinaryEmptiesALongerFile", OpenMode::Binary,
                               std::string("a much longer old content\r\n"), "\"new\"\r\n"},
                      ModeCase{"BinaryCreates", OpenMode::Binary, std::nullopt, "\"new\"\r\n"},
                      ModeCase{"OutputEmpties", OpenMode::Output,
                               std::string("old old old old\r\n"), "\"new\"\r\n"},
                      ModeCase{"OutputCreates", OpenMode::Output, std::nullopt, "\"new\"\r\n"},
                      ModeCase{"AppendAppends", OpenMode::Append, std::string("\"old\"\r\n"),
                               "\"old\"\r\n\"new\"\r\n"},
                      ModeCase{"AppendCreates", OpenMode::Append, std::nullopt, "\"new\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, BytesLandAtTheirPositions) {
    TempFolder temp;
    const std::string expected = patternBytes(200 * 1024);  // several buffers' worth
    {
        OutputFile file(temp.qfile("File.tmp"), OpenMode::Binary);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            file.writeByte(static_cast<std::int64_t>(i + 1),
                           static_cast<std::uint8_t>(expected[i]));
        }
        file.close();
    }
    EXPECT_TRUE(readFile(temp.file("File.tmp")) == expected);

    // Out of order: a gap is filled with zeros, an earlier position is overwritten.
    {
        OutputFile file(temp.qfile("File.tmp"), OpenMode::Binary);
        file.writeByte(1, 'a');
        file.writeByte(2, 'b');
        file.writeByte(5, 'e');
        file.writeByte(2, 'B');
        file.close();
    }
    EXPECT_EQ(readFile(temp.file("File.tmp")), std::string("aB\0\0e", 5));
}

TEST(OutputFile, DelimitedTextIsQuotedInTheSingleByteCodePage) {
    TempFolder temp;
    {
        OutputFile file(temp.qfile("Лог.txt"), OpenMode::Output);
        file.writeDelimited(QStringLiteral("Тест"));
        file.writeDelimited(QString());
        // The destructor alone must still get buffered data into the file.
    }
    EXPECT_EQ(readFile(temp.file("Лог.txt")), "\"\xD2\xE5\xF1\xF2\"\r\n\"\"\r\n");
}

class ReadOnlyFileTest : public ::testing::TestWithParam<OpenMode> {};

TEST_P(ReadOnlyFileTest, IsRefusedAndLeftUnchanged) {
    TempFolder temp;
    const std::string path = temp.file("Лог.txt");
    writeFile(path, "\"keep\"\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    try {
        OutputFile file(temp.qfile("Лог.txt"), GetParam());
        ADD_FAILURE() << "a read-only file was opened";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPermissionDenied);
    }
    EXPECT_EQ(readFile(path), "\"keep\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(OutputFile, ReadOnlyFileTest,
                         ::testing::Values(OpenMode::Binary, OpenMode::Output, OpenMode::Append),
                         [](const auto& info) {
                             switch (info.param) {
                                 case OpenMode::Binary:
                                     return "Binary";
                                 case OpenMode::Output:
                                     return "Output";
                                 case OpenMode::Append:
                                     return "Append";
                             }
                             return "Unknown";
                         });

TEST(OutputFile, AFileItCreatesUnderAStrictUmaskIsWritable) {
    TempFolder temp;
    const mode_t previous = umask(0222);
    bool opened = false;
    try {
        OutputFile file(temp.qfile("Лог.txt"), OpenMode::Append);
        file.writeDelimited(QStringLiteral("x"));
        file.close();
        opened = true;
    } catch (const VbError&) {
    }
    umask(previous);
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFile(temp.file("Лог.txt")), "\"x\"\r\n");
}

TEST(OutputFile, MissingFolderIsPathNotFound) {
    TempFolder temp;
    try {
        OutputFile file(temp.qfile("missing/Лог.txt"), OpenMode::Output);
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathNotFound);
        EXPECT_STREQ(error.call(), "open");
        EXPECT_EQ(error.osError(), ENOENT);
    }
}

TEST(OutputFile, WritesAfterCloseFail) {
    TempFolder temp;
    OutputFile file(temp.qfile("File.tmp"), OpenMode::Binary);
    file.close();
    EXPECT_THROW(file.writeByte(1, 0), VbError);
    EXPECT_THROW(file.writeDelimited(QStringLiteral("x")), VbError);
}

TEST(OutputFile, FullFileSystemIsReportedAsDiskFull) {
    TempFolder temp;
    const std::string mountPoint = temp.file("tiny");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
    testing::TmpfsMount tmpfs(mountPoint, "size=1m,mode=0755");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";

    int number = 0;
    std::string call;
    try {
        OutputFile file(QString::fromStdString(mountPoint + "/File.tmp"), OpenMode::Binary);
        for (std::int64_t position = 1; position <= 2 * 1024 * 1024; ++position) {
            file.writeByte(position, 0x55);
        }
        file.close();
    } catch (const VbError& error) {
        number = error.number();
        call = error.call();
    }
    EXPECT_EQ(number, kErrDiskFull);
    EXPECT_EQ(call, "pwrite");
}

}  // namespace
}  // namespace tolvarin
