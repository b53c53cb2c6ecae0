// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles: a run's options kept in an INI file, run again with --profile and written with
// --save-profile.
#include "support/cli_run.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <ostream>

namespace {

using tolvarin::testing::CliResult;
using tolvarin::testing::fileBytes;
using tolvarin::testing::runCli;
using tolvarin::testing::writeBytes;

// The tests run the real command-line program against three temporary folders: one for the
// profiles, one as the drive and one as the program folder. GoogleTest makes a new fixture for
// each test, so the folders start empty and are deleted afterwards. Profiles stay out of the other
// two folders, because those must be empty for `nothingRan` to hold.
class Profiles : public ::testing::Test {
protected:
    // An empty name gives the scratch folder itself with a slash at its end, which one test uses
    // as a profile that is a folder.
    QString path(const QString& name) const { return scratch_.path() + QLatin1Char('/') + name; }
    QString profile() const { return path(QStringLiteral("quick.ini")); }
    QString drive() const { return drive_.path(); }
    QStringList folders() const {
        // These go in front of a test's own options, so a run works on the temporary folders and
        // keeps no history.
        return {QStringLiteral("--drive"), drive_.path(), QStringLiteral("--program-folder"),
                program_.path(), QStringLiteral("--no-history")};
    }
    // The build's tolvarin-cli, its messages in English.
    static CliResult english(const QStringList& arguments) {
        // The language is fixed through the environment, since the tests compare messages word for
        // word and the machine's own language must not matter.
        return runCli(arguments, tolvarin::testing::CliRun().with(
                                     QStringLiteral("TOLVARIN_LANGUAGE"), QStringLiteral("en")));
    }
    bool nothingRan() const {
        // A run is noticed by what it leaves in the drive or program folder. The scratch folder is
        // not looked at, because saving a profile writes there.
        return QDir(drive_.path()).isEmpty() && QDir(program_.path()).isEmpty();
    }
    // The run of the document on standard output.
    static QJsonObject runOf(const CliResult& result) {
        // Output that is no JSON, or has no runs, gives empty objects at each step instead of a
        // crash, so the comparisons in the test are what fails.
        const QJsonObject document = QJsonDocument::fromJson(result.out.toUtf8()).object();
        return document.value(QStringLiteral("runs")).toArray().at(0).toObject();
    }
    // Its settings as the run took them.
    static QJsonObject typedSettings(const CliResult& result) {
        return runOf(result)
            .value(QStringLiteral("settings"))
            .toObject()
            .value(QStringLiteral("typed"))
            .toObject();
    }
    static QString clockOf(const CliResult& result) {
        return runOf(result).value(QStringLiteral("clock")).toString();
    }

private:
    QTemporaryDir scratch_;
    QTemporaryDir drive_;
    QTemporaryDir program_;
};

// The passes are set to 5 and the precise clock is on, so the tests can tell a value taken from
// the profile from one given on the command line. The line with the semicolon is a comment that
// the reader has to pass over.
constexpr char kQuick[] =
    "[General]\n"
    "; a quick look\n"
    "files-portion=1\n"
    "portion-count=3\n"
    "passes=5\n"
    "precise-clock=true\n";

TEST_F(Profiles, RunWithTheProfilesOptionsAndTheCommandLineWins) {
    writeBytes(profile(), kQuick);
    const CliResult result = english(folders() + QStringList{"--profile", profile(), "--passes",
                                                             "2", "--output-format", "json"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject typed = typedSettings(result);
    EXPECT_EQ(typed.value(QStringLiteral("files_portion")).toString(), QStringLiteral("1"));
    EXPECT_EQ(typed.value(QStringLiteral("portion_count")).toString(), QStringLiteral("3"));
    EXPECT_EQ(typed.value(QStringLiteral("passes")).toString(), QStringLiteral("2"));
    EXPECT_EQ(clockOf(result), QStringLiteral("precise"));
}

TEST_F(Profiles, AFlagOnTheCommandLineWinsOverTheProfilesToo) {
    writeBytes(profile(), kQuick);
    // A flag turned on by the profile can be turned off only by giving it a value, so this checks
    // that `=false` is accepted and wins.
    const CliResult result =
        english(folders() + QStringList{"--profile", profile(), "--precise-clock=false", "--passes",
                                        "2", "--output-format", "json"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(clockOf(result), QStringLiteral("whole-second"));
}

TEST_F(Profiles, SavingWritesTheOptionsGivenAndRunsNothing) {
    // The options mix plain numbers, a flag without a value and a list, so the round trip below
    // covers each of these forms.
    const CliResult saved =
        english(folders() + QStringList{"--files-portion", "1", "--portion-count", "3", "--passes",
                                        "2", "--precise-clock", "--phases", "stat,read",
                                        "--save-profile", profile()});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(nothingRan());
    const QString written = QString::fromUtf8(fileBytes(profile()));
    EXPECT_TRUE(written.contains(QStringLiteral("passes=2\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("precise-clock=true\n"))) << written.toStdString();
    // The folders of this machine stay out unless asked for; so do the profile's own options.
    EXPECT_FALSE(written.contains(QStringLiteral("drive"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("program-folder"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("save-profile"))) << written.toStdString();

    // The second call names no passes, clock or phases, so the values found in its document can
    // only have come through the saved file.
    const CliResult run =
        english(folders() + QStringList{"--profile", profile(), "--output-format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(typedSettings(run).value(QStringLiteral("passes")).toString(), QStringLiteral("2"));
    EXPECT_EQ(clockOf(run), QStringLiteral("precise"));
    const QJsonObject workload = runOf(run).value(QStringLiteral("workload")).toObject();
    // The order is compared as well: the phases come back as they were given, `stat` before
    // `read`.
    EXPECT_EQ(workload.value(QStringLiteral("phases")).toVariant().toStringList(),
              (QStringList{"stat", "read"}));
}

TEST_F(Profiles, WithDriveKeepsTheFoldersAndALoadedProfileIsSavedWithTheChanges) {
    writeBytes(profile(), kQuick);
    const QString copy = path(QStringLiteral("copy.ini"));
    // Three sources meet in the saved copy: the portions come from the loaded profile, the passes
    // from the command line, where 3 replaces 5, and the drive from the folders, kept because of
    // `--with-drive`.
    const CliResult saved =
        english(folders() + QStringList{"--profile", profile(), "--passes", "3", "--with-drive",
                                        "--save-profile", copy});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QString written = QString::fromUtf8(fileBytes(copy));
    EXPECT_TRUE(written.contains(QStringLiteral("drive=") + drive())) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("passes=3\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("portion-count=3\n"))) << written.toStdString();

    // Without `--save-profile` the option has nothing to act on, so it is refused with exit code 2
    // instead of being ignored.
    const CliResult alone = english(folders() + QStringList{"--with-drive"});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.err.toStdString(), "tolvarin-cli: --with-drive is only for --save-profile\n");
}

// Each profile the package ships is taken as it is: saved again, it runs nothing and keeps its
// options.
TEST_F(Profiles, ThePackagesProfilesAreTaken) {
    const QDir shipped(QStringLiteral(TOLVARIN_SHIPPED_PROFILES_SOURCE));
    const QStringList names = shipped.entryList({QStringLiteral("*.ini")}, QDir::Files);
    // The exact list guards against a wrong folder, where the loop would check nothing and pass. A
    // profile added to the package has to be added here too.
    EXPECT_EQ(names, (QStringList{"defaults.ini", "quick-precise.ini", "series-precise.ini"}));
    for (const QString& name : names) {
        const QString copy = path(name);
        const CliResult saved = english(
            folders() + QStringList{"--profile", shipped.filePath(name), "--save-profile", copy});
        // These are expectations and not assertions, so one bad profile does not keep the others
        // from being checked.
        EXPECT_EQ(saved.exitCode, 0) << name.toStdString() << ": " << saved.err.toStdString();
        EXPECT_TRUE(fileBytes(copy).startsWith("[General]\n")) << name.toStdString();
    }
    EXPECT_TRUE(nothingRan());
}

// A profile refused and what is said of it after "tolvarin-cli: profile FILE".
struct BadProfile {
    // This becomes the ending of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* name;
    const char* bytes;
    const char* said;
};

// GoogleTest finds this function by its argument's type and prints the case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const BadProfile& c, std::ostream* out) { *out << c.name; }

// `Profiles` already derives from `Test`, so the parameter is added through `WithParamInterface`;
// `TestWithParam` would bring in a second `Test` base.
class BadProfiles : public Profiles, public ::testing::WithParamInterface<BadProfile> {};

TEST_P(BadProfiles, AreRefusedNamingFileLineAndKeyAndNothingRuns) {
    writeBytes(profile(), GetParam().bytes);
    const CliResult result = english(folders() + QStringList{"--profile", profile()});
    EXPECT_EQ(result.exitCode, 2);
    // The whole error output is compared, so an additional line or a second complaint fails the
    // test too.
    EXPECT_EQ(result.err.toStdString(),
              "tolvarin-cli: profile " + profile().toStdString() + GetParam().said + "\n");
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(nothingRan());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProfiles,
    ::testing::Values(
        BadProfile{"UnknownKey", "[General]\nsize=512\nsizes=1\n",
                   ", line 3, key sizes: no such option"},
        BadProfile{"KeyOfAnotherPart", "[Other]\nsize=512\n",
                   ", line 2, key Other/size: no such option"},
        BadProfile{"ProgramsOwnOption", "version=true\n",
                   ", line 1, key version: this option is not kept in a profile"},
        BadProfile{"NoNumber", "\n\nthreads=many\n",
                   ", line 3, key threads: --threads takes a whole number, not \"many\""},
        BadProfile{"NoChoice", "sync=sometimes\n",
                   ", line 1, key sync: --sync takes one of: none, fsync, fdatasync, syncfs, "
                   "not \"sometimes\""},
        BadProfile{"NoFlagValue", "beep=loudly\n",
                   ", line 1, key beep: --beep takes no value \"loudly\""},
        BadProfile{"NoKeyLine", "size=512\npasses 2\n", ", line 2: the line is no key=value"}),
    [](const ::testing::TestParamInfo<BadProfile>& info) { return std::string(info.param.name); });

TEST_F(Profiles, AFileThatCannotBeReadIsRefusedByName) {
    const QString missing = path(QStringLiteral("missing.ini"));
    const QString fifo = path(QStringLiteral("fifo.ini"));
    // Opening a FIFO for reading normally waits for a writer, and here there is none. The program
    // has to notice the kind of file first, or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The third entry is the scratch folder itself, so a folder gets the same message as a FIFO.
    for (const auto& [file, said] :
         {std::pair{missing, QStringLiteral(": cannot be read: No such file or directory")},
          std::pair{fifo, QStringLiteral(": not a regular file")},
          std::pair{path(QString()), QStringLiteral(": not a regular file")}}) {
        const CliResult result = english(folders() + QStringList{"--profile", file});
        EXPECT_EQ(result.exitCode, 2) << file.toStdString();
        EXPECT_EQ(result.err.toStdString(),
                  ("tolvarin-cli: profile " + file + said + "\n").toStdString());
        EXPECT_TRUE(nothingRan());
    }
}

TEST_F(Profiles, SavingThroughALinkReplacesTheLinkAndAFifoOrDeviceIsRefused) {
    const QString target = path(QStringLiteral("target"));
    // These bytes belong to someone else as far as the test is concerned: writing through the link
    // would overwrite them.
    writeBytes(target, "theirs");
    const QString link = path(QStringLiteral("link.ini"));
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    const CliResult linked =
        english(folders() + QStringList{"--passes", "2", "--save-profile", link});
    ASSERT_EQ(linked.exitCode, 0) << linked.err.toStdString();
    EXPECT_EQ(fileBytes(target), QByteArray("theirs"));
    EXPECT_TRUE(QString::fromUtf8(fileBytes(link)).contains(QStringLiteral("passes=2")));
    // The link's name now holds a regular file with the profile, while the file it pointed to is
    // unchanged.
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    const QString fifo = path(QStringLiteral("fifo.ini"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = path(QStringLiteral("null.ini"));
    // Making a device node needs root's rights, so the device case is run just for root and
    // skipped in the loop otherwise.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }
    for (const auto& [file, kind] : {std::pair{fifo, QStringLiteral("a FIFO")},
                                     std::pair{device, QStringLiteral("a device")}}) {
        if (file == device && !root) continue;
        const CliResult refused =
            english(folders() + QStringList{"--passes", "2", "--save-profile", file});
        EXPECT_EQ(refused.exitCode, 2) << kind.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--save-profile: ")))
            << refused.err.toStdString();
        QFileInfo after(file);
        // A FIFO or a device is no regular file, so this fails if saving put a profile in its
        // place, as it does with a link.
        EXPECT_FALSE(after.isFile()) << file.toStdString();
    }
    EXPECT_TRUE(nothingRan());
}

}  // namespace
