#include "cli/workload_options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>

namespace tolvarin::cli {

namespace {

// More writers than this only measure the scheduler.
constexpr int kMostThreads = 1024;

}  // namespace

void addWorkloadOptions(CLI::App& app, WorkloadOptionValues& values) {
    const char* group = "Workloads (each off by default)";
    app.add_option("--threads", values.threads,
                   "N writers, each copying its share of every portion into a folder of its own; "
                   "a portion ends when the slowest has finished it")
        ->group(group);
    app.add_option("--files-per-dir", values.filesPerDir,
                   "spread the copies of a pass over folders of at most N files each, made "
                   "before the timed copies")
        ->group(group);
    app.add_flag("--time-mkdir", values.timeMkdir,
                 "make the folders of --files-per-dir inside the timed copies")
        ->group(group);
    app.add_option("--sync", values.sync,
                   "none, fsync or fdatasync after each copy, or syncfs at each portion's end; "
                   "timed inside the portion")
        ->check(CLI::IsMember({"none", "fsync", "fdatasync", "syncfs"}))
        ->capture_default_str()
        ->group(group);
    app.add_option("--phases", values.phases,
                   "timed phases of every pass, from create,stat,read,delete: after the copies, "
                   "stat each, read each whole, delete each")
        ->group(group);
    app.add_option("--time-limit", values.timeLimitSeconds,
                   "end a pass after SECONDS even if not all portions are done")
        ->group(group);
}

std::optional<std::string> finishWorkloadOptions(const CLI::App& app,
                                                 const WorkloadOptionValues& values,
                                                 WorkloadSettings& settings) {
    settings = WorkloadSettings{};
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
    if (values.timeMkdir && settings.filesPerDir == 0) {
        return std::string("--time-mkdir needs --files-per-dir");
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
                return "--phases: no phase \"" + name + "\" (create, stat, read, delete)";
            }
            if (*phase) return "--phases names \"" + name + "\" twice";
            *phase = true;
        }
        if (!any) return std::string("--phases takes a list such as create,stat,read,delete");
    }
    if (app.count("--time-limit") > 0) {
        if (!(values.timeLimitSeconds > 0) || !std::isfinite(values.timeLimitSeconds)) {
            return std::string("--time-limit takes a number of seconds above 0");
        }
        settings.timeLimitSeconds = values.timeLimitSeconds;
    }
    return std::nullopt;
}

}  // namespace tolvarin::cli
