// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/workload_options.h"

#include "language/user_language.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>

namespace tolvarin::frontend {

namespace {

// More writers than this only measure the scheduler.
constexpr int kMostThreads = 1024;

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
std::string text(const char* source) {
    return uiText("tolvarin::cli::WorkloadOptions", source).toStdString();
}

QString qtext(const char* source) { return uiText("tolvarin::cli::WorkloadOptions", source); }

}  // namespace

void addWorkloadOptions(CLI::App& app, WorkloadOptionValues& values) {
    const std::string group = text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                                     "Нагрузки (по умолчанию все выключены)"));
    app.add_option("--threads", values.threads,
                   text(QT_TRANSLATE_NOOP(
                       "tolvarin::cli::WorkloadOptions",
                       "N писателей, каждый копирует свою долю каждой порции в свою папку; "
                       "порция кончается, когда её закончит самый медленный")))
        ->group(group);
    app.add_option(
           "--files-per-dir", values.filesPerDir,
           text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                  "разложить копии прохода по папкам не более чем по N файлов, "
                                  "созданным до засекаемых копий")))
        ->group(group);
    app.add_flag("--time-mkdir", values.timeMkdir,
                 text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                        "создавать папки --files-per-dir внутри засекаемых копий")))
        ->group(group);
    app.add_option(
           "--sync", values.sync,
           text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                  "none, fsync или fdatasync после каждой копии или syncfs в конце "
                                  "каждой порции; засекается внутри порции")))
        ->check(CLI::IsMember({"none", "fsync", "fdatasync", "syncfs"}))
        ->capture_default_str()
        ->group(group);
    app.add_option("--phases", values.phases,
                   text(QT_TRANSLATE_NOOP(
                       "tolvarin::cli::WorkloadOptions",
                       "засекаемые фазы каждого прохода из create,stat,read,delete: после "
                       "копий — stat каждой, чтение каждой целиком, удаление каждой")))
        ->group(group);
    app.add_option(
           "--time-limit", values.timeLimitSeconds,
           text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                  "закончить проход через SECONDS секунд, даже если не все порции "
                                  "сделаны")))
        ->group(group);
}

std::optional<std::string> finishWorkloadOptions(const CLI::App& app,
                                                 const WorkloadOptionValues& values,
                                                 WorkloadSettings& settings) {
    settings = WorkloadSettings{};
    if (app.count("--threads") > 0) {
        if (values.threads < 1 || values.threads > kMostThreads) {
            return qtext(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                           "--threads принимает число писателей от 1 до %1"))
                .arg(kMostThreads)
                .toStdString();
        }
        settings.threads = values.threads;
    }
    if (app.count("--files-per-dir") > 0) {
        if (values.filesPerDir < 1)
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                          "--files-per-dir принимает не меньше 1"));
        settings.filesPerDir = values.filesPerDir;
    }
    if (values.timeMkdir && settings.filesPerDir == 0) {
        return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                      "--time-mkdir требует --files-per-dir"));
    }
    settings.timeMkdir = values.timeMkdir;
    settings.sync = syncModeNamed(values.sync).value_or(SyncMode::None);
    if (app.count("--phases") > 0) {
        std::istringstream list(values.phases);
        std::string name;
        bool any = false;
        while (std::getline(list, name, ',')) {
            any = true;
            if (name == "create") continue;
            bool* phase = name == "stat"     ? &settings.stat
                          : name == "read"   ? &settings.read
                          : name == "delete" ? &settings.remove
                                             : nullptr;
            if (phase == nullptr) {
                return qtext(QT_TRANSLATE_NOOP(
                                 "tolvarin::cli::WorkloadOptions",
                                 "--phases: нет фазы \"%1\" (create, stat, read, delete)"))
                    .arg(QString::fromStdString(name))
                    .toStdString();
            }
            if (*phase) {
                return qtext(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                               "--phases называет \"%1\" дважды"))
                    .arg(QString::fromStdString(name))
                    .toStdString();
            }
            *phase = true;
        }
        if (!any)
            return text(
                QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                  "--phases принимает список вроде create,stat,read,delete"));
    }
    if (app.count("--time-limit") > 0) {
        if (!(values.timeLimitSeconds > 0) || !std::isfinite(values.timeLimitSeconds)) {
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                          "--time-limit принимает число секунд больше 0"));
        }
        settings.timeLimitSeconds = values.timeLimitSeconds;
    }
    return std::nullopt;
}

void hideWorkloadOptions(CLI::App& app) {
    for (const char* name :
         {"--threads", "--files-per-dir", "--time-mkdir", "--sync", "--phases", "--time-limit"}) {
        // An option of no group is left out of the help.
        app.get_option(name)->group("");
    }
}

std::vector<std::string> workloadOptionsGiven(const WorkloadSettings& settings) {
    std::vector<std::string> given;
    if (settings.threads > 0) given.emplace_back("--threads");
    if (settings.filesPerDir > 0) given.emplace_back("--files-per-dir");
    if (settings.timeMkdir) given.emplace_back("--time-mkdir");
    if (settings.sync != SyncMode::None) given.emplace_back("--sync");
    if (settings.anyPhase()) given.emplace_back("--phases");
    if (settings.timeLimitSeconds > 0) given.emplace_back("--time-limit");
    return given;
}

namespace {

// The workload options given, as the command line names them, one after the other; empty for a
// run as it always was.
QString givenNames(const WorkloadSettings& settings) {
    QString names;
    for (const std::string& name : workloadOptionsGiven(settings)) {
        if (!names.isEmpty()) names += QStringLiteral(", ");
        names += QString::fromStdString(name);
    }
    return names;
}

}  // namespace

std::optional<std::string> workloadOptionsRefused(const WorkloadSettings& settings) {
    const QString names = givenNames(settings);
    if (names.isEmpty()) return std::nullopt;
    return uiText("tolvarin::cli::WorkloadOptions",
                  "параметры нагрузок есть только у tolvarin-cli: %1")
        .arg(names)
        .toStdString();
}

std::optional<std::string> latencyWithWorkloadRefused(const WorkloadSettings& settings,
                                                      bool latency) {
    const QString names = givenNames(settings);
    if (!latency || names.isEmpty()) return std::nullopt;
    return uiText("tolvarin::cli::WorkloadOptions", "--latency несовместим с %1")
        .arg(names)
        .toStdString();
}

}  // namespace tolvarin::frontend
