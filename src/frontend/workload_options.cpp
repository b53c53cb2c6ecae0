// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/workload_options.h"

#include "frontend/option_values.h"
#include "language/user_language.h"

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

// Stays a QString so that callers can fill in %1 before they convert the text to std::string.
QString qtext(const char* source) { return uiText("tolvarin::cli::WorkloadOptions", source); }

}  // namespace

// Checks run in a fixed order and the first failure ends them, so one error is reported at a time.
// After an error `settings` may be partly filled and should not be used.
std::optional<std::string> finishWorkloadOptions(const OptionValues& values,
                                                 WorkloadSettings& settings) {
    // Starting from the defaults matters beyond tidiness: later steps read a zero filesPerDir as
    // "not given" and a phase flag already set as a repeated phase.
    settings = WorkloadSettings{};
    if (values.given("threads")) {
        // The range is checked on the 64-bit value, before the cast to int, so a huge number
        // cannot wrap round into the permitted range.
        const std::int64_t threads = values.integer("threads");
        if (threads < 1 || threads > kMostThreads) {
            return qtext(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                           "--threads принимает число писателей от 1 до %1"))
                .arg(kMostThreads)
                .toStdString();
        }
        settings.threads = static_cast<int>(threads);
    }
    if (values.given("files-per-dir")) {
        if (values.integer("files-per-dir") < 1)
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                          "--files-per-dir принимает не меньше 1"));
        settings.filesPerDir = values.integer("files-per-dir");
    }
    const bool timeMkdir = values.given("time-mkdir");
    // Zero can only mean that --files-per-dir was absent, since a given value below 1 has already
    // been refused. This check therefore has to follow that one.
    if (timeMkdir && settings.filesPerDir == 0) {
        return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                      "--time-mkdir требует --files-per-dir"));
    }
    settings.timeMkdir = timeMkdir;
    // A missing or unknown name falls back to SyncMode::None here and gives no error.
    settings.sync = syncModeNamed(values.text("sync")).value_or(SyncMode::None);
    if (values.given("phases")) {
        std::istringstream list(values.text("phases"));
        std::string name;
        bool any = false;
        // An empty value yields no names at all and is caught by `any` below. A trailing comma, as
        // in "stat,", adds no name, but a leading or doubled one gives an empty name, which is
        // refused as an unknown phase.
        while (std::getline(list, name, ',')) {
            any = true;
            // Accepted in the list but has no flag to set, so "create" alone turns on no further
            // phase and naming it twice passes.
            if (name == "create") continue;
            // Points at the flag in `settings` that the name stands for, so one piece of code can
            // both detect a repeat and set the phase.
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
            // In "stat,read,stat" the third name finds its flag already set by the first.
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
    if (values.given("time-limit")) {
        const double seconds = values.number("time-limit");
        // Written as a negated comparison so that NaN fails too, since comparing NaN with anything
        // is false; infinity passes that test and is stopped by isfinite.
        if (!(seconds > 0) || !std::isfinite(seconds)) {
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::WorkloadOptions",
                                          "--time-limit принимает число секунд больше 0"));
        }
        settings.timeLimitSeconds = seconds;
    }
    return std::nullopt;
}

// Works from the settings rather than the command line: a value that differs from its default
// counts as given. An option typed with its default value, such as a sync mode of None, is
// therefore not listed.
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

}  // namespace tolvarin::frontend
