// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tolvarin::frontend {

// Json is the indented document; Jsonl each run compact on a line of its own.
enum class OutputFormat { Text, Json, Jsonl, Csv };

// The name that, given for a file, means standard output.
inline const QString kStandardOutputName = QStringLiteral("-");

// What the command line keeps of a run besides its lines.
struct ResultOptions {
    OutputFormat format = OutputFormat::Text;  // standard output: the lines, or the document
    QString jsonFile;                          // the document beside the normal output
    QString csvFile;
    bool latency = false;  // time every copy
    QString historyFile;   // empty: no history
    QString metricsFile;   // the run's figures in the OpenMetrics text format; empty for none

    // A document goes to standard output in place of a file ("-"): the result lines then go to
    // standard error, so that standard output holds the document alone.
    bool linesOnStandardError() const {
        return jsonFile == kStandardOutputName || csvFile == kStandardOutputName ||
               metricsFile == kStandardOutputName;
    }
};

// The command: a run (or preset), or one of the history's commands.
enum class Command { Run, HistoryList, HistoryShow, HistoryExport, Compare };

struct CommandOptions {
    Command command = Command::Run;
    qint64 runId = 0;    // history show
    QString exportFile;  // history export
    QString compareA;    // compare: a history id or a result document
    QString compareB;
};

class OptionValues;

// The values of the history's commands while the command line is parsed.
struct CommandValues {
    std::string showId;
    std::string exportFile;
    std::string compareA;
    std::string compareB;
};

// Adds the history's commands to the command line: `history` (with `show` and `export`) and
// `compare`. They are commands, not options, and so no rows of the option registry. A program
// that refuses them (`listed` false) reads them all the same, so that it refuses them by name,
// and leaves them out of its help.
void addHistoryCommands(CLI::App& app, CommandValues& values, bool listed);
// Turns the parsed values of the result options and the commands into options; a usage error's
// message, or empty.
std::optional<std::string> finishResultOptions(const CLI::App& app, const OptionValues& values,
                                               const CommandValues& commands,
                                               ResultOptions& results, CommandOptions& command);

// Whether the file `path` that `option` names can be written, looked at before anything is made
// (its folder there and writable, its name no folder, device, FIFO or socket): a usage error's
// message naming the option, or nothing.
std::optional<std::string> outputFileRefused(const QString& option, const QString& path);
// The same for every file the parsed command line asks to write: --json, --csv, --metrics,
// history export's FILE and --plot; "-" (standard output) is no file and not looked at.
std::optional<std::string> outputFilesRefused(const CLI::App& app, const OptionValues& values,
                                              const CommandValues& commands);

}  // namespace tolvarin::frontend
