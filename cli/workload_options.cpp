/*
 * Declares the workload options of a run, checks what was parsed and turns it into
 * WorkloadSettings. The options must be added before the parse and before hideWorkloadOptions, and
 * finishWorkloadOptions reads the values after the parse. The remaining functions look at the
 * finished settings instead of the command line: they name the workloads that are switched on, or
 * build a refusal for a program that does not take them.
 */
#include "cli/workload_options.h"

#include "language/user_language.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>

namespace tolvarin::cli {

namespace {

// More writers than this only measure the scheduler.
constexpr int kMostThreads = 1024;

std::string str(const QString& text) { return text.toStdString(); }

}  // namespace

// CLI11 keeps references to the fields of values, which must therefore outlive the parse. The sync
// names are checked during the parse; ranges and combinations wait for finishWorkloadOptions.
void addWorkloadOptions(CLI::App& app, WorkloadOptionValues& values) {
    const std::string group =
        str(uiText("tolvarin::cli::WorkloadOptions", "Нагрузки (каждая выключена по умолчанию)"));
    app.add_option("--threads", values.threads,
                   str(uiText("tolvarin::cli::WorkloadOptions",
                              "N писателей, каждый копирует свою долю каждой порции в свою папку; "
                              "порция кончается, когда её закончил самый медленный")))
        ->group(group);
    app.add_option(
           "--files-per-dir", values.filesPerDir,
           str(uiText("tolvarin::cli::WorkloadOptions",
                      "разложить копии прохода по папкам не более чем из N файлов, созданным "
                      "до отмеряемого копирования")))
        ->group(group);
    app.add_flag("--time-mkdir", values.timeMkdir,
                 str(uiText("tolvarin::cli::WorkloadOptions",
                            "создавать папки --files-per-dir внутри отмеряемого копирования")))
        ->group(group);
    app.add_option(
           "--sync", values.sync,
           str(uiText("tolvarin::cli::WorkloadOptions",
                      "none, fsync или fdatasync после каждой копии либо syncfs в конце каждой "
                      "порции; отмеряется внутри порции")))
        ->check(CLI::IsMember({"none", "fsync", "fdatasync", "syncfs"}))
        ->capture_default_str()
        ->group(group);
    app.add_option(
           "--phases", values.phases,
           str(uiText("tolvarin::cli::WorkloadOptions",
                      "отмеряемые фазы каждого прохода из create,stat,read,delete: после копий "
                      "stat каждого, чтение каждого целиком, удаление каждого")))
        ->group(group);
    app.add_option(
           "--time-limit", values.timeLimitSeconds,
           str(uiText("tolvarin::cli::WorkloadOptions",
                      "закончить проход через SECONDS секунд, даже если не все порции сделаны")))
        ->group(group);
}

// Returns the text of the first error, or nothing on success. After an error settings may hold the
// options handled before it.
std::optional<std::string> finishWorkloadOptions(const CLI::App& app,
                                                 const WorkloadOptionValues& values,
                                                 WorkloadSettings& settings) {
    // Starts from the defaults, so nothing from an earlier call remains; the check for repeated
    // phases below relies on this.
    settings = WorkloadSettings{};
    // Asks whether the option was given, not what it holds: `--threads 0` is refused, while
    // leaving the option out keeps the default. The other numeric options below do the same.
    if (app.count("--threads") > 0) {
        if (values.threads < 1 || values.threads > kMostThreads) {
            return "--threads takes a number of writers from 1 to " + std::to_string(kMostThreads);
        }
        settings.threads = values.threads;
    }
    if (app.count("--files-per-dir") > 0) {
        if (values.filesPerDir < 1) return std::string("--files-per-dir takes at least 1");
        settings.filesPerDir = values.filesPerDir;
    }
    // Must come after filesPerDir is stored, since 0 there means that the copies are not split
    // into folders.
    if (values.timeMkdir && settings.filesPerDir == 0) {
        return std::string("--time-mkdir needs --files-per-dir");
    }
    settings.timeMkdir = values.timeMkdir;
    // The parse has already refused unknown names, so the fallback to None is a second guard.
    settings.sync = syncModeNamed(values.sync).value_or(SyncMode::None);
    if (app.count("--phases") > 0) {
        // Splits at commas without trimming: "stat,read" gives two names, while "stat, read" fails
        // on " read" with its space. A comma at the end adds no empty name.
        std::istringstream list(values.phases);
        std::string name;
        bool any = false;
        while (std::getline(list, name, ',')) {
            any = true;
            // The copies are made anyway, so "create" is accepted but switches nothing on.
            if (name == "create") continue;
            // Points at the flag the name stands for, so that the unknown name, the repeat and the
            // setting share one path.
            bool* phase = name == "stat"     ? &settings.stat
                          : name == "read"   ? &settings.read
                          : name == "delete" ? &settings.remove
                                             : nullptr;
            if (phase == nullptr) {
                return "--phases: no phase \"" + name + "\" (create, stat, read, delete)";
            }
            // The flag itself remembers that the name was seen: in "stat,stat" the second finds it
            // already true.
            if (*phase) return "--phases names \"" + name + "\" twice";
            *phase = true;
        }
        // An empty value gives no names, so the loop body does not run.
        if (!any) return std::string("--phases takes a list such as create,stat,read,delete");
    }
    if (app.count("--time-limit") > 0) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused as well; infinity passes the first test and is stopped by isfinite.
        if (!(values.timeLimitSeconds > 0) || !std::isfinite(values.timeLimitSeconds)) {
            return std::string("--time-limit takes a number of seconds above 0");
        }
        settings.timeLimitSeconds = values.timeLimitSeconds;
    }
    return std::nullopt;
}

// The options still parse after this; they are just not shown. get_option throws for a name that
// was not added, so addWorkloadOptions has to come first.
void hideWorkloadOptions(CLI::App& app) {
    for (const char* name :
         {"--threads", "--files-per-dir", "--time-mkdir", "--sync", "--phases", "--time-limit"}) {
        // An option of no group is left out of the help.
        app.get_option(name)->group("");
    }
}

// Judges by the values, so an option given with its default, such as `--sync none`, is not named.
// With four threads and fsync the result is "--threads" and "--sync".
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

// Returns nothing when no workload is on, so a caller can treat any text as a refusal.
std::optional<std::string> workloadOptionsRefused(const WorkloadSettings& settings) {
    const std::vector<std::string> given = workloadOptionsGiven(settings);
    if (given.empty()) return std::nullopt;
    std::string names;
    // The separator goes before every name but the first, giving "--threads, --sync".
    for (const std::string& name : given) names += (names.empty() ? "" : ", ") + name;
    return uiText("tolvarin::cli::WorkloadOptions",
                  "параметры нагрузок есть только у tolvarin-cli: %1")
        .arg(QString::fromStdString(names))
        .toStdString();
}

}  // namespace tolvarin::cli
