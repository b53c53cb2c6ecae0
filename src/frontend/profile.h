// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/option_registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin::frontend {

class OptionValues;

// A profile is an INI file of options, one key each: the option's long name without its dashes
// ("size" for --size, "precise-clock=true" for a flag). Its keys are the registry's rows, so
// every option a run takes can stand in one.

// The key of `row`'s option in a profile.
std::string profileKey(const OptionRow& row);
// Whether a profile may hold `row`'s option: the command lines' options of a run; with
// `withDrive` false, not the folders of this machine (--drive and the like).
bool isProfileRow(const OptionRow& row, bool withDrive);

// One option of a profile, checked.
struct ProfileEntry {
    const OptionRow* row = nullptr;
    std::string value;  // as the command line would take it after "--key="
    int line = 0;
};

// The options of the profile `path`, each checked as `program`'s command line checks it given
// alone (a number, a choice, a flag's true or false). Empty with `error` a usage error's message
// naming the file and, where one is at fault, the line and the key: a file that cannot be read,
// a line that is no key, a key that is no option of a run, a value the option does not take.
std::optional<std::vector<ProfileEntry>> readProfile(const QString& path, Programs program,
                                                     std::string* error);

// The command line's arguments of `entries` ("--size=512"), but for the options `values` shows
// given on the command line, which win.
std::vector<std::string> profileArguments(const std::vector<ProfileEntry>& entries,
                                          const OptionValues& values);

// The bytes of the profile of the options `values` shows given, as `program` reads them; the
// folders of this machine only `withDrive`. Empty when the program's scratch file for the INI
// writer could not be made.
std::optional<QByteArray> profileBytes(const OptionValues& values, Programs program,
                                       bool withDrive);

// The profile `path` as tolvarin-cli reads it, as keys and texts: what the window fills its
// controls from. Nothing, with `error` the command line's message, when it cannot be used.
std::optional<std::vector<std::pair<QString, QString>>> profileKeys(const QString& path,
                                                                    QString* error);

// The folders of profiles: the user's own, $XDG_CONFIG_HOME/tolvarin/profiles (~/.config
// where that is unset or not absolute), then the package's.
QStringList profileFolders();

}  // namespace tolvarin::frontend
