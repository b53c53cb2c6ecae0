// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "platform/folder_lock.h"
#include "support/expected_texts.h"
#include "support/folder_contents.h"
#include "support/test_files.h"
#include "support/tmpfs_mount.h"

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace tolvarin {
namespace {

using testing::everythingBelow;
using testing::fileBytes;
using testing::RunRig;
using testing::writeBytes;
using LockState = FolderLock::State;

// Checks how a run treats the folders it works in: the destination it may erase, the program
// folder with the log, and the scratch folder with the source file. A table of layouts tests when
// a run is refused because erasing the destination would take one of the other two along. The
// remaining tests hold a lock before the run, try it from inside the run through a substituted
// clock and tone, or look at what is left in the folders afterwards. They work on real temporary
// folders, so links and '..' are followed by the kernel.
const QByteArray kOldLog = "\"old record\"\r\n";
// Stands in the results list before a run that should be refused; finding it alone afterwards
// shows that the list was neither cleared nor added to.
const QString kEarlierLine = QStringLiteral("Строка прошлого теста.");

// A run with a program folder (and a scratch folder, when one is given) of the test's choosing
// and the rig's fakes.
RunOutcome runIn(RunRig& rig, const QString& programFolder, Tone* tone = nullptr,
                 Clock* clock = nullptr, const QString& scratchFolder = QString()) {
    // The members after the locale keep their defaults, so the rig's stop request is not passed to
    // this run.
    RunEnvironment environment{*rig.fileSystem,
                               clock ? *clock : rig.clock,
                               tone ? *tone : rig.tone,
                               rig.random,
                               rig.prompt,
                               rig.results,
                               rig.window,
                               programFolder,
                               rig.locale};
    // Only a null string means that no scratch folder was given; an empty one that is not null
    // would be passed on.
    if (!scratchFolder.isNull()) environment.scratchFolder = scratchFolder;
    return Command_Test_One_Click(rig.settings, ModeFlags{}, environment);
}

// The folders of one case, inside a scratch folder.
struct Layout {
    // The fixed destination is the folder "Результат" directly below this one.
    QString drive;
    QString programFolder;
    // The null default is what runIn takes as no scratch folder, so a layout of two values is
    // complete.
    QString scratchFolder = QString();  // none: the program folder's
};

struct OverlapCase {
    const char* name;
    int folderConst;
    int folderErase;
    // Makes the case's folders below the root and returns their paths. The root is a new temporary
    // folder for each case, so cases can use the same names, such as /d.
    std::function<Layout(const QString& root)> make;
    bool refused;
};

// mkpath makes missing parents too and succeeds when the folder is already there.
bool makeFolder(const QString& path) { return QDir().mkpath(path); }

// Shared by three cases that differ only in their flags: fixed and erased is refused, while fixed
// but kept, or a random folder, runs.
Layout programFolderInsideTheFixedFolder(const QString& root) {
    makeFolder(root + QStringLiteral("/d/Результат/prog"));
    return {root + QStringLiteral("/d"), root + QStringLiteral("/d/Результат/prog")};
}

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

class ProgramFolderInDestination : public ::testing::TestWithParam<OverlapCase> {};

// Erasing the fixed destination folder must never take the program folder, and its log, along.
TEST_P(ProgramFolderInDestination, IsRefusedOnlyWhereErasingWouldTakeIt) {
    const OverlapCase& c = GetParam();
    RunRig rig;
    QTemporaryDir root;
    const Layout layout = c.make(root.path());
    rig.settings.Drive = layout.drive;
    rig.settings.Check_Folder_Const = c.folderConst;
    rig.settings.Check_Folder_Erase = c.folderErase;
    const QString log = layout.programFolder + QStringLiteral("/Лог.txt");
    // Written before the listing below is taken, so the log belongs to the state a refused run
    // must leave.
    writeBytes(log, kOldLog);
    rig.results.append(kEarlierLine);
    const QStringList before = everythingBelow(root.path());

    const RunOutcome outcome =
        runIn(rig, layout.programFolder, nullptr, nullptr, layout.scratchFolder);
    if (c.refused) {
        EXPECT_EQ(outcome, RunOutcome::Refused);
        ASSERT_EQ(rig.prompt.messages.size(), 1u);
        EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
                  expected::kRefusedProgramFolderInDestination.toStdString());
        EXPECT_EQ(rig.prompt.messages[0].title, expected::kApplicationTitle);
        EXPECT_EQ(rig.lines(), QStringList{kEarlierLine});
        EXPECT_TRUE(rig.window.states.empty());
        EXPECT_TRUE(rig.tone.beeps.empty());
        // Nothing made, nothing removed: not even the lock file.
        EXPECT_EQ(everythingBelow(root.path()), before);
        // The listing compares names only, so the log's bytes need a check of their own.
        EXPECT_EQ(fileBytes(log), kOldLog);
    } else {
        EXPECT_EQ(outcome, RunOutcome::Completed);
        EXPECT_TRUE(rig.prompt.messages.empty());
        // A completed run appends: the old record still comes first and something follows it. This
        // also shows that erasing did not take the log along.
        EXPECT_TRUE(fileBytes(log).startsWith(kOldLog));
        EXPECT_GT(fileBytes(log).size(), kOldLog.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SharedFolders, ProgramFolderInDestination,
    ::testing::Values(
        OverlapCase{"inside the fixed folder", 1, 1, programFolderInsideTheFixedFolder, true},
        OverlapCase{
            "the fixed folder itself", 1, 1,
            [](const QString& root) {
                makeFolder(root + QStringLiteral("/d/Результат"));
                return Layout{root + QStringLiteral("/d"), root + QStringLiteral("/d/Результат")};
            },
            true},
        OverlapCase{"the fixed folder is a link to the program folder's parent", 1, 1,
                    [](const QString& root) {
                        makeFolder(root + QStringLiteral("/d"));
                        makeFolder(root + QStringLiteral("/elsewhere/prog"));
                        // As texts the two paths have only the root in common; /elsewhere/prog
                        // lies inside the fixed folder only once the link is followed.
                        QFile::link(root + QStringLiteral("/elsewhere"),
                                    root + QStringLiteral("/d/Результат"));
                        return Layout{root + QStringLiteral("/d"),
                                      root + QStringLiteral("/elsewhere/prog")};
                    },
                    true},
        OverlapCase{"the drive through a link and '..'", 1, 1,
                    [](const QString& root) {
                        makeFolder(root + QStringLiteral("/a"));
                        makeFolder(root + QStringLiteral("/b/c"));
                        makeFolder(root + QStringLiteral("/b/Результат/prog"));
                        // A relative target is read from the link's own folder, a, and so leads to
                        // b/c. Shortening a/link/.. as text would give a, and the overlap in b
                        // would go unnoticed.
                        QFile::link(QStringLiteral("../b/c"), root + QStringLiteral("/a/link"));
                        // Read by the kernel: the parent of b/c, so the fixed folder is
                        // b/Результат.
                        return Layout{root + QStringLiteral("/a/link/.."),
                                      root + QStringLiteral("/b/Результат/prog")};
                    },
                    true},
        OverlapCase{"inside a fixed folder that is kept", 1, 0, programFolderInsideTheFixedFolder,
                    false},
        OverlapCase{"inside the base of random folders", 0, 1, programFolderInsideTheFixedFolder,
                    false},
        OverlapCase{"the destination inside the program folder", 1, 1,
                    [](const QString& root) {
                        // The destination is p/Результат, so erasing it removes a subfolder and
                        // leaves p and its log. Containment counts in one direction only.
                        makeFolder(root + QStringLiteral("/p"));
                        return Layout{root + QStringLiteral("/p"), root + QStringLiteral("/p")};
                    },
                    false},
        // File.tmp's folder is as much the program's as the log's.
        OverlapCase{"the scratch folder inside the fixed folder", 1, 1,
                    [](const QString& root) {
                        // The program folder lies outside the destination here, so the scratch
                        // folder alone must bring about the refusal.
                        makeFolder(root + QStringLiteral("/p"));
                        makeFolder(root + QStringLiteral("/d/Результат/cache"));
                        return Layout{root + QStringLiteral("/d"), root + QStringLiteral("/p"),
                                      root + QStringLiteral("/d/Результат/cache")};
                    },
                    true},
        OverlapCase{"the scratch folder inside a fixed folder that is kept", 1, 0,
                    [](const QString& root) {
                        makeFolder(root + QStringLiteral("/p"));
                        // The same folders as in the case before, but with erasing off nothing
                        // would be taken along, so the run goes ahead.
                        makeFolder(root + QStringLiteral("/d/Результат/cache"));
                        return Layout{root + QStringLiteral("/d"), root + QStringLiteral("/p"),
                                      root + QStringLiteral("/d/Результат/cache")};
                    },
                    false}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here, so "link and '..'" becomes
        // "link_and_____". Names must still differ after this replacement.
        std::string name = info.param.name;
        for (char& ch : name) {
            // isalnum is undefined for negative values, which a plain char can have; hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(SharedFolders, TheDriveIsTheFolderTheKernelFindsThroughALink) {
    RunRig rig;
    QTemporaryDir root;
    ASSERT_TRUE(makeFolder(root.path() + QStringLiteral("/a/Результат")));
    ASSERT_TRUE(makeFolder(root.path() + QStringLiteral("/b/c")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../b/c"), root.path() + QStringLiteral("/a/link")));
    // Marks the folder that a reading of the path as text would choose; the marker must outlive
    // both runs.
    writeBytes(root.path() + QStringLiteral("/a/Результат/keep"), "keep");
    rig.settings.Drive = root.path() + QStringLiteral("/a/link/..");
    rig.settings.Check_Folder_Const = 1;
    rig.settings.Check_Folder_Erase = 0;
    // Two passes of three one-file portions make six copies. With erasing off and a fixed folder,
    // all six stay together in one place.
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    // The copies went into b's fixed folder; a's, which the text seems to name, is untouched.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/b/Результат")).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(everythingBelow(root.path() + QStringLiteral("/a/Результат")),
              QStringList{QStringLiteral("keep")});

    // Erasing deletes b's fixed folder, never a's.
    rig.settings.Check_Folder_Erase = 1;
    // The folder still holds the first run's six copies, and the whole folder must go, not only
    // what this run adds.
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/b/Результат")));
    EXPECT_EQ(fileBytes(root.path() + QStringLiteral("/a/Результат/keep")), QByteArray("keep"));
}

TEST(SharedFolders, ARunFindingTheProgramFolderLockedIsRefusedAndMakesNothing) {
    RunRig rig;
    const QString program = rig.programFolder.path();
    FolderLock other;
    // A second lock object in the same process is enough to play another program, because the lock
    // belongs to the object that took it.
    ASSERT_EQ(other.tryLock(program), LockState::Held);
    writeBytes(program + QStringLiteral("/Лог.txt"), kOldLog);
    rig.results.append(kEarlierLine);
    // Taken while the lock is held, so the listing already has the lock file in it and a refused
    // run must not remove that either.
    const QStringList programBefore = everythingBelow(program);

    EXPECT_EQ(rig.run(), RunOutcome::Refused);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
              expected::kRefusedProgramFolderBusy.toStdString());
    EXPECT_EQ(rig.prompt.messages[0].title, expected::kApplicationTitle);
    EXPECT_EQ(rig.lines(), QStringList{kEarlierLine});
    EXPECT_TRUE(rig.window.states.empty());
    EXPECT_TRUE(rig.tone.beeps.empty());
    EXPECT_EQ(everythingBelow(program), programBefore);
    EXPECT_TRUE(everythingBelow(rig.drive.path()).isEmpty());
    EXPECT_EQ(fileBytes(program + QStringLiteral("/Лог.txt")), kOldLog);

    // The same rig with the same settings now completes, which shows that the lock alone caused
    // the refusal. The messages are cleared because the prompt collects them across runs.
    other.release();
    rig.prompt.messages.clear();
    EXPECT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_TRUE(rig.prompt.messages.empty());
}

// Tries the program folder's lock while the run is at its first clock reading and at its end
// tone, and remembers what it found.
class LockProbe {
public:
    explicit LockProbe(QString folder) : folder_(std::move(folder)) {}
    void probe() {
        // A new lock object for each call competes with the run's own. The state is stored rather
        // than checked, since this is called from within the run.
        FolderLock lock;
        found.push_back(lock.tryLock(folder_));
    }
    std::vector<LockState> found;

private:
    QString folder_;
};

class ProbingClock final : public Clock {
public:
    ProbingClock(Clock& real, LockProbe& probe) : real_(real), probe_(probe) {}
    double now() override {
        // Only the first reading probes, so the clock adds one entry however often the run asks
        // for the time.
        if (!probed_) probe_.probe();
        probed_ = true;
        return real_.now();
    }
    void Sleep(unsigned milliseconds) override { real_.Sleep(milliseconds); }

private:
    Clock& real_;
    LockProbe& probe_;
    bool probed_ = false;
};

// Probes at every beep, so the test's list of two entries also requires that the run beeps just
// once.
class ProbingTone final : public Tone {
public:
    explicit ProbingTone(LockProbe& probe) : probe_(probe) {}
    void Beep(unsigned, unsigned) override { probe_.probe(); }

private:
    LockProbe& probe_;
};

TEST(SharedFolders, TheProgramFolderStaysLockedFromTheRunsStartToItsEnd) {
    RunRig rig;
    const QString program = rig.programFolder.path();
    LockProbe probe(program);
    ProbingClock clock(rig.clock, probe);
    ProbingTone tone(probe);
    ASSERT_EQ(runIn(rig, program, &tone, &clock), RunOutcome::Completed);
    // The first entry comes from the clock and the second from the end tone, so the lock is seen
    // held at both ends of the measurement.
    EXPECT_EQ(probe.found,
              (std::vector<LockState>{LockState::HeldElsewhere, LockState::HeldElsewhere}));
    probe.probe();  // released when the run is over
    EXPECT_EQ(probe.found.back(), LockState::Held);
}

TEST(SharedFolders, ALockFileThatIsALinkEndsInTheErrorReportBeforeAnythingIsMade) {
    RunRig rig;
    const QString program = rig.programFolder.path();
    writeBytes(program + QStringLiteral("/victim"), "keep");
    // The link has the lock file's own name. A run that followed it would open the file it leads
    // to, whose bytes are compared below.
    ASSERT_TRUE(QFile::link(program + QStringLiteral("/victim"),
                            program + QLatin1Char('/') + QLatin1String(FolderLock::kFileName)));
    EXPECT_EQ(rig.run(), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
              expected::errorReport(QStringLiteral("Command_Test_One_Click"), 75,
                                    QStringLiteral("Ошибка доступа к пути/файлу"), 20)
                  .toStdString());
    EXPECT_TRUE(rig.window.states.empty());
    EXPECT_EQ(fileBytes(program + QStringLiteral("/victim")), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/File.tmp")));
    EXPECT_TRUE(everythingBelow(rig.drive.path()).isEmpty());
}

TEST(SharedFolders, TheSourceFileGoesToTheScratchFolderAndTheLogStaysInTheProgramFolder) {
    RunRig rig;
    QTemporaryDir scratch;
    const QString program = rig.programFolder.path();
    // At the run's first clock reading the source file has been written.
    class SourceFileWatch final : public Clock {
    public:
        SourceFileWatch(Clock& real, QString path) : real_(real), path_(std::move(path)) {}
        double now() override {
            // Looks once only: the file is gone when the run ends, and a later reading must not
            // replace the first answer.
            if (!looked) seenDuringTheRun = QFileInfo(path_).isFile();
            looked = true;
            return real_.now();
        }
        void Sleep(unsigned milliseconds) override { real_.Sleep(milliseconds); }
        bool looked = false;
        bool seenDuringTheRun = false;

    private:
        Clock& real_;
        QString path_;
    } clock(rig.clock, scratch.filePath(QStringLiteral("File.tmp")));

    ASSERT_EQ(runIn(rig, program, nullptr, &clock, scratch.path()), RunOutcome::Completed);
    EXPECT_TRUE(rig.prompt.messages.empty());
    EXPECT_TRUE(clock.seenDuringTheRun);
    // File.tmp is removed at the end but the lock file stays. Finding one here and one in the
    // program folder shows that the run locks both.
    EXPECT_EQ(everythingBelow(scratch.path()),
              QStringList{QString::fromLatin1(FolderLock::kFileName)});
    EXPECT_EQ(everythingBelow(program),
              (QStringList{QString::fromLatin1(FolderLock::kFileName), QStringLiteral("Лог.txt")}));
    // There was no log before, so the row of stars that opens a report is at the very start of the
    // file.
    EXPECT_TRUE(fileBytes(program + QStringLiteral("/Лог.txt")).startsWith("\"**********\"\r\n"));
}

TEST(SharedFolders, ARunFindingTheScratchFolderLockedIsRefusedAndLeavesTheProgramFolderFree) {
    RunRig rig;
    QTemporaryDir scratch;
    const QString program = rig.programFolder.path();
    FolderLock other;
    ASSERT_EQ(other.tryLock(scratch.path()), LockState::Held);

    EXPECT_EQ(runIn(rig, program, nullptr, nullptr, scratch.path()), RunOutcome::Refused);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    // A busy scratch folder gives the same message as a busy program folder.
    EXPECT_EQ(rig.prompt.messages[0].text.toStdString(),
              expected::kRefusedProgramFolderBusy.toStdString());
    EXPECT_TRUE(rig.window.states.empty());
    EXPECT_TRUE(everythingBelow(rig.drive.path()).isEmpty());
    FolderLock programLock;
    // A refused run must not keep the lock of the one folder while the other is busy, or the
    // program folder would stay blocked for later runs.
    EXPECT_EQ(programLock.tryLock(program), LockState::Held);
}

// A folder that can hold no lock file cannot hold the source file either: the run reports that
// at the step that writes it, as it always has.
TEST(SharedFolders, AReadOnlyProgramFolderFailsWhereTheSourceFileIsWritten) {
    RunRig rig;
    const QString program = rig.programFolder.path() + QStringLiteral("/read-only");
    ASSERT_TRUE(makeFolder(program));
    // Root ignores a folder's permission bits but not a read-only mount. Declared after the rig,
    // the mount object is destroyed before the rig and its temporary folder.
    testing::TmpfsMount readOnly(program.toStdString(), "size=64k", MS_RDONLY);
    if (!readOnly.mounted()) GTEST_SKIP() << "needs root to mount a read-only tmpfs";
    EXPECT_EQ(runIn(rig, program), RunOutcome::ErrorReport);
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    // The comma after 70 belongs to the match, so a longer number that begins with 70 would not
    // pass.
    EXPECT_TRUE(
        rig.prompt.messages[0].text.startsWith(expected::kRunReportStart + QStringLiteral("70, ")));
    EXPECT_TRUE(rig.prompt.messages[0].text.endsWith(QStringLiteral("строка 57")))
        << rig.prompt.messages[0].text.toStdString();
}

}  // namespace
}  // namespace tolvarin
