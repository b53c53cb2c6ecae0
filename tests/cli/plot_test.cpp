// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/chart_checks.h"
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/past_run_document.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace {

using tolvarin::chart_testing::documentOfTwoRuns;
using tolvarin::chart_testing::strokedPaths;
using tolvarin::chart_testing::SvgPath;

using tolvarin::testing::CliResult;

using tolvarin::testing::CliRun;
using tolvarin::testing::runCli;

// tolvarin-cli as from a console without any display: no DISPLAY, no WAYLAND_DISPLAY and no Qt
// platform named.
const CliRun kConsole = CliRun()
                            .without(QStringLiteral("DISPLAY"))
                            .without(QStringLiteral("WAYLAND_DISPLAY"))
                            .without(QStringLiteral("QT_QPA_PLATFORM"));

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The lines of a drawing that run through `vertices` points, by their colour: a pass line runs
// through every portion, the average from the second portion on, the axes and grid through two.
std::map<QRgb, int> linesThrough(const QString& svg, int vertices) {
    std::map<QRgb, int> lines;
    for (const SvgPath& path : strokedPaths(svg)) {
        if (path.vertices == vertices) ++lines[path.stroke.rgb()];
    }
    return lines;
}

// Opens the drawing in librsvg, a renderer of its own; empty when it failed or is missing.
QImage renderedElsewhere(const QString& svg, QString* problem) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (renderer.isEmpty()) {
        *problem = QStringLiteral("rsvg-convert is not installed");
        return {};
    }
    const QString png = svg + QStringLiteral(".png");
    QProcess rsvg;
    rsvg.start(renderer, {QStringLiteral("--output"), png, svg});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0) {
        *problem = QString::fromUtf8(rsvg.readAllStandardError());
        return {};
    }
    *problem = QString::fromUtf8(rsvg.readAllStandardError());
    return QImage(png);
}

class CommandLinePlot : public ::testing::Test {
protected:
    QStringList smallRun(const QString& plot) const {
        return {QStringLiteral("--drive"),
                drive.path(),
                QStringLiteral("--program-folder"),
                program.path(),
                QStringLiteral("--files-portion"),
                QStringLiteral("1"),
                QStringLiteral("--portion-count"),
                QStringLiteral("4"),
                QStringLiteral("--passes"),
                QStringLiteral("3"),
                QStringLiteral("--precise-clock"),
                QStringLiteral("--plot"),
                plot};
    }
    QString file(const QString& name) const { return output.filePath(name); }
    // The history of this test's runs alone.
    QStringList withHistory(QStringList arguments) const {
        return arguments << QStringLiteral("--history") << file(QStringLiteral("history.sqlite"));
    }

    QTemporaryDir drive;
    QTemporaryDir program;
    QTemporaryDir output;
};

TEST_F(CommandLinePlot, ARunDrawsOnePathPerPassThatARealRendererOpens) {
    const QString svg = file(QStringLiteral("run.svg"));
    const CliResult result = runCli(smallRun(svg), kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Запись в лог - успешно.")));

    const QString drawing = readText(svg);
    // Three pass lines through the four portions, each in a colour of its own.
    const std::map<QRgb, int> passes = linesThrough(drawing, 4);
    EXPECT_EQ(passes.size(), 3u);
    for (const auto& [colour, paths] : passes) EXPECT_EQ(paths, 1) << std::hex << colour;
    // The average from the second portion on, in none of the passes' colours.
    const std::map<QRgb, int> averages = linesThrough(drawing, 3);
    ASSERT_EQ(averages.size(), 1u);
    EXPECT_EQ(passes.count(averages.begin()->first), 0u);
    EXPECT_TRUE(drawing.contains(QStringLiteral("Проход 3")));
    EXPECT_TRUE(drawing.contains(QStringLiteral("Время порции, сек.")));

    QString problem;
    const QImage rendered = renderedElsewhere(svg, &problem);
    if (rendered.isNull() && problem.contains(QStringLiteral("not installed"))) {
        GTEST_SKIP() << problem.toStdString();
    }
    ASSERT_FALSE(rendered.isNull()) << problem.toStdString();
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_NEAR(rendered.width(), 1200, 1);
    EXPECT_NEAR(rendered.height(), 700, 1);
}

TEST_F(CommandLinePlot, APictureOfRatesNeedsNoReachableDisplay) {
    const QString png = file(QStringLiteral("rates.PNG"));
    // A display that is named but not there must not end the program.
    const CliResult result =
        runCli(smallRun(png) << QStringLiteral("--plot-files-per-second"),
               kConsole.with(QStringLiteral("DISPLAY"), QStringLiteral(":97")));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1200, 700));
}

TEST_F(CommandLinePlot, ARefusedRunHasNothingToDraw) {
    const QString svg = file(QStringLiteral("refused.svg"));
    QStringList arguments = smallRun(svg);
    arguments[arguments.indexOf(QStringLiteral("--files-portion")) + 1] = QStringLiteral("9999");
    const CliResult result = runCli(arguments, kConsole);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(QFile::exists(svg));
    EXPECT_TRUE(result.err.contains(QStringLiteral("ни одна порция не засечена")))
        << result.err.toStdString();
}

TEST_F(CommandLinePlot, APictureThatCannotBeWrittenKeepsTheRunAndItsLog) {
    // A folder that takes files when the options are read, but has no inode left when the
    // picture comes: the failure shows only once the runs are over.
    const QString full = file(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    const tolvarin::testing::TmpfsMount tmpfs(full.toStdString(), "size=1m,nr_inodes=1");
    if (!tmpfs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    const CliResult result = runCli(smallRun(full + QStringLiteral("/run.svg")), kConsole);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(result.err.contains(QStringLiteral("не удалось нарисовать график")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("No space left on device")))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Запись в лог - успешно.")));
    EXPECT_TRUE(QFile::exists(program.filePath(QStringLiteral("Лог.txt"))));
    EXPECT_TRUE(QDir(full).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The picture's name is a link to a device: the link is replaced by the picture, and the
// device, which the link's target names, stays a device.
TEST_F(CommandLinePlot, APictureOverALinkToADeviceLeavesTheDeviceAlone) {
    const QString device = file(QStringLiteral("full-device"));
    if (mknod(device.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "needs root to make a device node";
    }
    const QString svg = file(QStringLiteral("run.svg"));
    ASSERT_EQ(symlink(device.toLocal8Bit().constData(), svg.toLocal8Bit().constData()), 0);
    const CliResult result = runCli(smallRun(svg));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    struct stat st;
    ASSERT_EQ(lstat(device.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 7));
    ASSERT_EQ(lstat(svg.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(linesThrough(readText(svg), 4).size(), 3u);

    // A device at the name itself is refused before the run, and stays.
    ASSERT_TRUE(QFile::rename(device, device + QStringLiteral(".svg")));
    const CliResult onDevice = runCli(smallRun(device + QStringLiteral(".svg")));
    EXPECT_EQ(onDevice.exitCode, 2);
    EXPECT_TRUE(onDevice.err.contains(QStringLiteral("--plot: ") + device +
                                      QStringLiteral(".svg: не обычный файл, а устройство")))
        << onDevice.err.toStdString();
    EXPECT_FALSE(onDevice.out.contains(QStringLiteral("Запись в лог")));
    ASSERT_EQ(lstat((device + QStringLiteral(".svg")).toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A run draws the same picture from a document of version 2 and of version 3, and from one of
// version 3 and of version 4; documents of versions 1, 2 and 3 draw together.
TEST_F(CommandLinePlot, DocumentsOfEveryVersionDraw) {
    struct Versions {
        const char* kind;
        int before;
        int after;
    };
    for (const auto& [kind, before, after] :
         {Versions{"workload", 2, 3}, Versions{"plain", 2, 3}, Versions{"writers", 3, 4}}) {
        SCOPED_TRACE(kind);
        QStringList drawings;
        for (const int version : {before, after}) {
            const QString svg = file(QStringLiteral("%1-%2.svg").arg(kind).arg(version));
            const CliResult result =
                runCli({QStringLiteral("plot"),
                        tolvarin::testing::pastDocumentPath(
                            QStringLiteral("run-%1-%2.json").arg(version).arg(kind)),
                        QStringLiteral("-o"), svg},
                       kConsole);
            ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
            drawings << readText(svg);
        }
        EXPECT_FALSE(drawings[0].isEmpty());
        EXPECT_EQ(drawings[0], drawings[1]);
    }

    const QString first = file(QStringLiteral("first.json"));
    ASSERT_TRUE(writeText(first, documentOfTwoRuns()));
    const QString svg = file(QStringLiteral("every.svg"));
    const CliResult result =
        runCli({QStringLiteral("plot"), first,
                tolvarin::testing::pastDocumentPath(QStringLiteral("run-2-workload.json")),
                tolvarin::testing::pastDocumentPath(QStringLiteral("run-3-workload.json")),
                QStringLiteral("-o"), svg},
               kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The workload runs' two passes through their four portions, each in its run's colour.
    const std::map<QRgb, int> passes = linesThrough(readText(svg), 4);
    ASSERT_EQ(passes.size(), 2u);
    for (const auto& [colour, paths] : passes) EXPECT_EQ(paths, 2) << std::hex << colour;
}

// A document made by hand that plans far more portions than its columns hold is refused with the
// reason, as a document of no known version is, and draws nothing.
TEST_F(CommandLinePlot, ADocumentPlanningMorePortionsThanItHoldsIsRefused) {
    QByteArray bytes =
        readText(tolvarin::testing::pastDocumentPath(QStringLiteral("run-4-writers.json")))
            .toUtf8();
    ASSERT_TRUE(bytes.contains("\"portions_planned\":5"));
    bytes.replace("\"portions_planned\":5", "\"portions_planned\":2000000000");
    const QString hostile = file(QStringLiteral("hostile.json"));
    ASSERT_TRUE(writeText(hostile, bytes));
    const QString svg = file(QStringLiteral("hostile.svg"));
    const CliResult result =
        runCli({QStringLiteral("plot"), hostile, QStringLiteral("-o"), svg}, kConsole);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("hostile.json: порций по плану больше, чем "
                                           "держат столбцы")))
        << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(svg));
}

TEST_F(CommandLinePlot, DocumentsOverlayWithOneColourPerRun) {
    const QString first = file(QStringLiteral("tmpfs.json"));
    const QString second = file(QStringLiteral("ext4.json"));
    ASSERT_TRUE(writeText(first, documentOfTwoRuns()));
    QByteArray other = documentOfTwoRuns();
    other.replace("\"/dev/shm\"", "\"/mnt/ext4\"").replace("\"tmpfs\"", "\"ext4\"");
    other.replace("0.11", "0.31").replace("0.12", "0.32").replace("0.21", "0.51");
    ASSERT_TRUE(writeText(second, other));
    const QString svg = file(QStringLiteral("both.svg"));

    const CliResult result =
        runCli({QStringLiteral("plot"), first, second, QStringLiteral("-o"), svg}, kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString drawing = readText(svg);
    // Each document's completed run: two passes through three portions in the run's colour.
    const std::map<QRgb, int> passes = linesThrough(drawing, 3);
    ASSERT_EQ(passes.size(), 2u);
    for (const auto& [colour, paths] : passes) EXPECT_EQ(paths, 2) << std::hex << colour;
    EXPECT_TRUE(drawing.contains(QStringLiteral("/dev/shm, tmpfs, 2026-12-22 10:15")));
    EXPECT_TRUE(drawing.contains(QStringLiteral("/mnt/ext4, ext4, 2026-12-22 10:15")));
    EXPECT_TRUE(drawing.contains(QStringLiteral("Сравнение прогонов")));
}

TEST_F(CommandLinePlot, ADocumentOfTenThousandPassesDrawsTheSpreadUnderAFewOfThem) {
    // Pass 2718 is the slowest by far at portion 4.
    std::vector<std::vector<double>> seconds(10000);
    for (std::size_t p = 0; p < seconds.size(); ++p) {
        for (std::size_t k = 0; k < 6; ++k) {
            seconds[p].push_back(0.2 + 0.001 * static_cast<double>((p + k) % 13));
        }
    }
    seconds[2717][3] = 2.5;
    const QString document = file(QStringLiteral("night.json"));
    ASSERT_TRUE(writeText(
        document, tolvarin::runDocument(QJsonArray{tolvarin::testing::completedRunDocument(
                      QStringLiteral("/srv/night"), QStringLiteral("xfs"),
                      QDateTime(QDate(2026, 12, 23), QTime(22, 0), Qt::UTC), seconds, 1000)})));
    const QString svg = file(QStringLiteral("night.svg"));
    const CliResult result = runCli({QStringLiteral("plot"), document, QStringLiteral("-o"), svg});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();

    const QString drawing = readText(svg);
    int passLines = 0;
    for (const auto& [colour, paths] : linesThrough(drawing, 6)) passLines += paths;
    EXPECT_GE(passLines, 20);
    EXPECT_LE(passLines, 24);
    EXPECT_TRUE(drawing.contains(QStringLiteral("Разброс всех проходов (10000)")));
    EXPECT_TRUE(drawing.contains(QStringLiteral("Проход 10000")));
    // The slowest pass is among the lines: one of them rises far above all the others.
    std::vector<double> highest;  // per line, the least y of its points
    for (const SvgPath& path : strokedPaths(drawing)) {
        if (path.vertices != 6) continue;
        double top = 1e9;
        for (const QString& point : path.data.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            top = std::min(top, point.section(QLatin1Char(','), 1, 1).toDouble());
        }
        highest.push_back(top);
    }
    std::sort(highest.begin(), highest.end());
    ASSERT_GE(highest.size(), 2u);
    EXPECT_GT(highest[1] - highest[0], 300) << highest[0] << " " << highest[1];
}

// The pass lines of a drawing through `vertices` points, in the order drawn.
std::vector<QString> passPaths(const QString& svg, int vertices) {
    std::vector<QString> paths;
    for (const SvgPath& path : strokedPaths(svg)) {
        if (path.vertices == vertices) paths.push_back(path.data);
    }
    return paths;
}

TEST_F(CommandLinePlot, PastRunsComeByHistoryIdAsTheirDocumentsHoldThem) {
    // Two real runs, recorded in the history (ids 1 and 2) and in documents of their own.
    for (const char* name : {"first", "second"}) {
        const QString stem = file(QString::fromLatin1(name));
        const CliResult run =
            runCli(withHistory(smallRun(stem + QStringLiteral(".svg")))
                       << QStringLiteral("--json") << stem + QStringLiteral(".json"),
                   kConsole);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    const CliResult listed = runCli(withHistory({QStringLiteral("history")}), kConsole);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_TRUE(listed.out.contains(QStringLiteral("\n     2  "))) << listed.out.toStdString();

    // One run by its id draws what its document draws, line for line.
    const QString byId = file(QStringLiteral("by-id.svg"));
    const QString byDocument = file(QStringLiteral("by-document.svg"));
    CliResult result = runCli(
        withHistory({QStringLiteral("plot"), QStringLiteral("2"), QStringLiteral("-o"), byId}),
        kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    result = runCli({QStringLiteral("plot"), file(QStringLiteral("second.json")),
                     QStringLiteral("-o"), byDocument},
                    kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::vector<QString> fromHistory = passPaths(readText(byId), 4);
    EXPECT_EQ(fromHistory.size(), 3u);
    EXPECT_EQ(fromHistory, passPaths(readText(byDocument), 4));

    // Two ids overlay: each run's three passes in the run's colour, one legend entry a run.
    const QString both = file(QStringLiteral("both.svg"));
    result = runCli(withHistory({QStringLiteral("plot"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("-o"), both}),
                    kConsole);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString drawing = readText(both);
    const std::map<QRgb, int> passes = linesThrough(drawing, 4);
    ASSERT_EQ(passes.size(), 2u);
    for (const auto& [colour, paths] : passes) EXPECT_EQ(paths, 3) << std::hex << colour;
    const QString label = drive.path() + QStringLiteral(", ");
    EXPECT_TRUE(drawing.contains(label)) << drawing.left(2000).toStdString();

    // An id the history does not hold fails as `history show` of it does, and draws nothing.
    const QString none = file(QStringLiteral("none.svg"));
    result = runCli(withHistory({QStringLiteral("plot"), QStringLiteral("1"), QStringLiteral("3"),
                                 QStringLiteral("-o"), none}));
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral(": запуска 3 нет в истории")))
        << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(runCli(withHistory(
                         {QStringLiteral("history"), QStringLiteral("show"), QStringLiteral("3")}))
                  .exitCode,
              4);
}

// A plot that cannot be made: the arguments after "plot", given a folder to put files in.
struct PlotUsageCase {
    const char* name;
    std::function<QStringList(const QString& folder)> arguments;
    const char* said;  // part of the one line on standard error
    // 2 for a usage error; 4 when the history or a document could not give a run, as for the
    // history's commands.
    int exitCode = 2;
};

void PrintTo(const PlotUsageCase& c, std::ostream* out) { *out << c.name; }

class PlotUsageErrors : public ::testing::TestWithParam<PlotUsageCase> {};

TEST_P(PlotUsageErrors, SayWhatIsWrongInOneLine) {
    QTemporaryDir folder;
    ASSERT_TRUE(writeText(folder.filePath(QStringLiteral("run.json")), documentOfTwoRuns()));
    ASSERT_TRUE(writeText(folder.filePath(QStringLiteral("notes.json")), "{\"runs\": []}"));
    const CliResult result = runCli(GetParam().arguments(folder.path()), kConsole);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().said)))
        << result.err.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLinePlot, PlotUsageErrors,
    ::testing::Values(
        PlotUsageCase{"NoPicture",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/run.json"};
                      },
                      "--output"},
        PlotUsageCase{"NoSource",
                      [](const QString& f) {
                          return QStringList{"plot", "-o", f + "/a.svg"};
                      },
                      "SOURCE"},
        PlotUsageCase{"PictureOfAnotherFormat",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/run.json", "-o", f + "/a.jpg"};
                      },
                      ".svg или .png"},
        PlotUsageCase{"NoResultDocument",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/notes.json", "-o", f + "/a.svg"};
                      },
                      "notes.json: не документ tolvarin.run/4", 4},
        PlotUsageCase{"IdWithoutAHistory",
                      [](const QString& f) {
                          return QStringList{"plot",       "17",        "-o",
                                             f + "/a.svg", "--history", f + "/none.sqlite"};
                      },
                      "none.sqlite: истории там нет", 4},
        PlotUsageCase{"NeitherIdNorFile",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/gone.json", "-o", f + "/a.svg"};
                      },
                      "ни номер в истории, ни документ результатов", 4},
        PlotUsageCase{"NoSuchRunOfADocument",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/run.json:3", "-o", f + "/a.svg"};
                      },
                      "запуска 3 нет", 4},
        PlotUsageCase{"PictureInAMissingFolder",
                      [](const QString& f) {
                          return QStringList{"plot", f + "/run.json", "-o", f + "/none/a.svg"};
                      },
                      "plot: -o: нет такой папки: ", 2},
        PlotUsageCase{"RunPictureInAMissingFolder",
                      [](const QString& f) {
                          return QStringList{"--drive", f, "--plot", f + "/none/a.svg"};
                      },
                      "--plot: нет такой папки: ", 2},
        PlotUsageCase{"RunPictureOfAnotherFormat",
                      [](const QString& f) {
                          return QStringList{"--drive", f, "--plot", f + "/a.gif"};
                      },
                      "--plot"}),
    [](const ::testing::TestParamInfo<PlotUsageCase>& info) { return info.param.name; });

}  // namespace
