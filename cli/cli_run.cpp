/*
 * Builds what a measurement needs, runs one measurement or a preset chain with it, and turns the
 * outcome into an exit code. The clock, tone, terminal, results list and progress are made once
 * per command and serve every run of a chain, so state left by one run must be reset before the
 * next. The exit code finally passes through a check that standard output took what was written.
 */
#include "cli/cli_run.h"

#include "cli/cli_preset_host.h"
#include "cli/terminal_output.h"
#include "engine/measurement_run.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/random_source.h"
#include "platform/terminal.h"
#include "platform/tone.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tolvarin::cli {

int withStandardOutputChecked(int outputErrno, int exitCode) {
    if (outputErrno == 0) outputErrno = flushStandardOutput();
    // EPIPE means the reader closed the pipe, as head does once it has enough lines, so it leaves
    // the exit code alone.
    if (outputErrno == 0 || outputErrno == EPIPE) return exitCode;
    std::fprintf(stderr, "tolvarin-cli: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(outputErrno));
    std::fflush(stderr);
    // An earlier failure keeps its own code; only a completed run is turned into an output
    // failure.
    return exitCode == kExitCompleted ? kExitOutputFailed : exitCode;
}

int runFromCommandLine(const CliOptions& options) {
    PosixFileSystem fileSystem;
    return runFromCommandLine(options, fileSystem);
}

int runFromCommandLine(const CliOptions& options, FileSystem& fileSystem) {
    RunProgress progress;
    TerminalOutput terminal(&progress);
    ResultsList results(&terminal);
    std::unique_ptr<Clock> clock;
    // Keeps reanchor reachable after ownership has moved to clock; stays null with the
    // whole-second clock.
    PreciseClock* preciseClock = nullptr;
    if (options.preciseClock) {
        auto precise = std::make_unique<PreciseClock>();
        preciseClock = precise.get();
        clock = std::move(precise);
    } else {
        clock = std::make_unique<WholeSecondClock>();
    }
    std::unique_ptr<Tone> tone;
    if (options.beep) {
        tone = std::make_unique<AlsaTone>();
    } else {
        tone = std::make_unique<SilentTone>();
    }
    SystemRandom random;
    NoWindow window;
    RunEnvironment environment{fileSystem,        *clock,  *tone,  random,
                               terminal,          results, window, options.programFolder,
                               QLocale::system(), progress};

    int exitCode = kExitCompleted;
    if (options.preset == Preset::None) {
        exitCode = exitCodeOf(Command_Test_One_Click(options.settings, ModeFlags{}, environment));
    } else {
        CliPresetHost host(options.settings, terminal,
                           [&](const RunSettings& settings, const ModeFlags& flags) {
                               // Progress and clock are shared by the chain's runs, so both start
                               // afresh before each one.
                               progress.reset();
                               if (preciseClock) preciseClock->reanchor();
                               return Command_Test_One_Click(settings, flags, environment);
                           });
        const RunOutcome chain = options.preset == Preset::Series ? Command_Test_Many_Click(host)
                                                                  : Command_Test_20GB_Click(host);
        // The larger number wins: a chain that completed (0) with one run that failed to copy (3)
        // ends as 3.
        exitCode = std::max(exitCodeOf(chain), host.worstExitCode());
    }
    return withStandardOutputChecked(terminal.outputError(), exitCode);
}

}  // namespace tolvarin::cli
