// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/read_back.h"
#include "engine/run_settings.h"
#include "engine/workload_settings.h"
#include "frontend/option_registry.h"
#include "frontend/result_options.h"
#include "platform/mounts.h"

#include <QString>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace tolvarin::frontend {

enum class Preset { None, Series, LargeFile };

struct CliOptions {
    RunSettings settings;
    QString programFolder;  // Лог.txt and File.20GB
    // File.tmp's folder when it is not the program folder (a folder for scratch files).
    std::optional<QString> scratchFolder;
    // The mount the drive was on when the command line was read; each run checks that it is
    // still there. Empty: not known, nothing checked.
    std::optional<MountIdentity> driveMount;
    Preset preset = Preset::None;
    bool preciseClock = false;
    bool beep = false;
    WorkloadSettings workload;
    ReadBackSettings readBack;  // --verify, --drop-caches
    // No program folder line and no progress line: standard error carries only messages.
    bool quiet = false;
    ResultOptions results;
    CommandOptions command;
    QString plotFile;  // --plot: the chart to draw after the runs; empty for none
    bool plotFilesPerSecond = false;
};

// What parsing the command line came to: options to run with, or an exit code to leave with
// (0 after --help or --version, 2 after a usage error, already reported).
struct ParseResult {
    std::optional<CliOptions> options;
    int exitCode = 0;
    // What writing the help or the version to standard output failed with, 0 when nothing did.
    int outputErrno = 0;
};

class OptionValues;

// What a program built on the command line makes of it: `program` chooses the registry's rows
// it takes (and lists in its help); `check` looks at the values once the common options are
// read, may change the options accordingly, and returns a usage error's message, or nothing.
// `out` and `err` take the help and the usage errors instead of standard output and error.
struct ExtraOptions {
    Programs program = kCliProgram;
    std::function<std::optional<std::string>(CliOptions&, const OptionValues&)> check;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    // False where this process writes none of the files the options name (an MPI job's other
    // processes, whose hosts need not have their folders): then they are not looked at.
    bool writesFiles = true;
};

// `program` names the program in its help and in its usage errors.
ParseResult parseCommandLine(int argc, char** argv, const std::string& program = "tolvarin-cli",
                             const ExtraOptions& extra = {});

}  // namespace tolvarin::frontend
