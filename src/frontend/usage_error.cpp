// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/usage_error.h"

#include "language/user_language.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvarin {

namespace {

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::CommandLine", source); }

QString fromUtf8(const std::string& bytes) { return QString::fromStdString(bytes); }

// `app` and the subcommands it parsed, and theirs: where what was given was taken.
std::vector<const CLI::App*> parsedApps(const CLI::App& app) {
    // The list grows while it is walked, so the loop goes by index: push_back may invalidate
    // iterators. Outer apps come before their subcommands, so with one subcommand a level the last
    // entry is the innermost.
    std::vector<const CLI::App*> apps{&app};
    for (std::size_t i = 0; i < apps.size(); ++i) {
        for (const CLI::App* sub : apps[i]->get_subcommands()) apps.push_back(sub);
    }
    return apps;
}

// `app` and every subcommand below it, parsed or not.
std::vector<const CLI::App*> allApps(const CLI::App& app) {
    std::vector<const CLI::App*> apps{&app};
    for (std::size_t i = 0; i < apps.size(); ++i) {
        // Without a filter CLI11 returns only the parsed subcommands; a filter that accepts
        // everything returns the unparsed ones too.
        for (const CLI::App* sub : apps[i]->get_subcommands([](const CLI::App*) { return true; })) {
            apps.push_back(sub);
        }
    }
    return apps;
}

// Tells a whole name from the start of a longer one: "--plot" ends before a colon, but not before
// the hyphen in "--plot-files-per-second". The test for the message's end comes first, so
// message[end] is not read there.
bool endsAName(const std::string& message, std::size_t end) {
    return end == message.size() || std::string(": =,").find(message[end]) != std::string::npos;
}

// The option whose name comes first in CLI11's message, as a whole word; of names starting at
// the same place the longer ("--plot-files-per-second", not "--plot").
const CLI::Option* optionNamedIn(const std::string& message, const CLI::App& app) {
    const CLI::Option* found = nullptr;
    std::size_t foundAt = std::string::npos;
    std::size_t foundLength = 0;
    for (const CLI::App* each : allApps(app)) {
        for (const CLI::Option* option : each->get_options()) {
            const std::string name = option->get_name();
            // An empty string is found at every position, so a nameless option would match
            // anything.
            if (name.empty()) continue;
            // Positions past the best match so far can't win and are not searched. The initial
            // npos lets the first match through.
            for (std::size_t at = message.find(name); at != std::string::npos && at <= foundAt;
                 at = message.find(name, at + 1)) {
                const bool startsAWord = at == 0 || message[at - 1] == ' ';
                if (!startsAWord || !endsAName(message, at + name.size())) continue;
                // The loop's bound leaves only an earlier place or the same one; at the same place
                // the longer name replaces the shorter.
                if (at < foundAt || name.size() > foundLength) {
                    found = option;
                    foundAt = at;
                    foundLength = name.size();
                }
                break;
            }
        }
    }
    return found;
}

QString valuesOf(const CLI::Option& option) {
    QStringList values;
    for (const std::string& value : option.results()) values.append(fromUtf8(value));
    return values.join(QLatin1Char(' '));
}

// The word left over: an option no one has, a subcommand where the program takes one but has
// none of that name, or an argument past the last one taken.
QString extraArgument(const CLI::App& app) {
    // With true the words left over in subcommands are collected as well. When there are none, the
    // empty result makes usageErrorText() fall back to its general message.
    const std::vector<std::string> extras = app.remaining(true);
    if (extras.empty()) return {};
    const QString first = fromUtf8(extras.front());
    // A lone "-" is an argument, not an option, hence the test of the length.
    if (first.size() > 1 && first.startsWith(QLatin1Char('-'))) {
        return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "нет такого параметра: %1"))
            .arg(first);
    }
    const CLI::App* innermost = parsedApps(app).back();
    // The word is called an unknown subcommand only if the innermost app has subcommands and takes
    // no positional arguments; otherwise it could equally be one argument too many.
    const bool takesSubcommand =
        !innermost->get_subcommands([](const CLI::App*) { return true; }).empty() &&
        innermost->get_options([](const CLI::Option* option) { return option->get_positional(); })
            .empty();
    if (takesSubcommand) {
        return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "нет такой подкоманды: %1"))
            .arg(first);
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "лишний аргумент: %1")).arg(first);
}

// Names the first required option without a value, outer apps first. Only parsed apps are
// searched, so the required options of a subcommand that was not given are not asked for.
QString missingRequired(const CLI::App& app) {
    for (const CLI::App* each : parsedApps(app)) {
        for (const CLI::Option* option : each->get_options()) {
            if (option->get_required() && option->count() == 0) {
                return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "требуется %1"))
                    .arg(fromUtf8(option->get_name()));
            }
        }
    }
    return {};
}

// An option given with another it excludes, or without one it needs.
QString pairRefused(const CLI::App& app) {
    for (const CLI::App* each : parsedApps(app)) {
        for (const CLI::Option* option : each->get_options()) {
            // What an option excludes or needs matters only once it is given.
            if (option->count() == 0) continue;
            const QString name = fromUtf8(option->get_name());
            for (const CLI::Option* other : option->get_excludes()) {
                if (other->count() > 0) {
                    return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine",
                                                  "%1 и %2 исключают друг друга"))
                        .arg(name, fromUtf8(other->get_name()));
                }
            }
            for (const CLI::Option* other : option->get_needs()) {
                if (other->count() == 0) {
                    return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "%1 требует %2"))
                        .arg(name, fromUtf8(other->get_name()));
                }
            }
        }
    }
    return {};
}

QString valueNotConverted(const CLI::Option& option) {
    // The type name may carry a validator's description after a colon: "INT:{1,2}" is cut to
    // "INT". Without a colon find() gives npos and the whole name stays.
    const std::string type = option.get_type_name().substr(0, option.get_type_name().find(':'));
    const QString name = fromUtf8(option.get_name());
    const QString value = valuesOf(option);
    if (type == "INT" || type == "UINT") {
        return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine",
                                      "%1 принимает целое число, а не \"%2\""))
            .arg(name, value);
    }
    if (type == "FLOAT") {
        return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "%1 принимает число, а не \"%2\""))
            .arg(name, value);
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "%1 не принимает значения \"%2\""))
        .arg(name, value);
}

// CLI::IsMember's refusal, "NAME: VALUE not in {a,b}", where {a,b} is the option's type's
// choices.
std::optional<QString> notAChoice(const std::string& message, const CLI::Option& option) {
    // The value is what remains between a known head and tail. For "--opt: x not in {a,b}" with
    // type "TEXT:{a,b}" the head "--opt: " takes 7 characters and the tail " not in {a,b}" 13 of
    // the 21, leaving "x". The choices are then shown as "a, b".
    const std::string type = option.get_type_name();
    const std::size_t colon = type.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string choices = type.substr(colon + 1);
    const std::string head = option.get_name() + ": ";
    const std::string tail = " not in " + choices;
    // The length is tested first: a shorter message would make the subtraction below wrap around,
    // and head and tail could overlap.
    if (message.size() < head.size() + tail.size() || message.compare(0, head.size(), head) != 0 ||
        message.compare(message.size() - tail.size(), tail.size(), tail) != 0) {
        // Not this kind of refusal; the caller then shows the message as it is.
        return std::nullopt;
    }
    // The value refused, of those the option was given.
    const std::string value =
        message.substr(head.size(), message.size() - head.size() - tail.size());
    QString list = fromUtf8(choices);
    if (list.startsWith(QLatin1Char('{')) && list.endsWith(QLatin1Char('}'))) {
        list = list.mid(1, list.size() - 2);
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "%1 принимает одно из: %2, а не \"%3\""))
        .arg(fromUtf8(option.get_name()), list.replace(QLatin1Char(','), QStringLiteral(", ")),
             fromUtf8(value));
}

}  // namespace

// Turns a CLI11 parse error into a text in the user's language, chosen by the error's class. For
// leftover words, missing required options and refused pairs the helpers look through the parsed
// app again and don't read CLI11's message. Errors about a single option have to find it by its
// name in that message, and the class then decides the wording. Classes derived from
// CLI::ParseError are told apart by dynamic_cast, so the error must be passed by reference, not as
// a sliced copy.
std::string usageErrorText(const CLI::ParseError& error, const CLI::App& app) {
    const std::string message = error.what();
    QString said;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        said = extraArgument(app);
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        said = missingRequired(app);
    } else if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr ||
               dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        said = pairRefused(app);
    } else if (const CLI::Option* option = optionNamedIn(message, app)) {
        const QString name = fromUtf8(option->get_name());
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
            // With no value recorded the option is said to need one; with some recorded it is said
            // to be allowed only once.
            said = option->count() == 0
                       ? text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "%1 требует значения"))
                             .arg(name)
                       : text(QT_TRANSLATE_NOOP("tolvarin::CommandLine",
                                                "%1 можно задать только один раз"))
                             .arg(name);
        } else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
            said = valueNotConverted(*option);
        } else if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
            // A refusal of a validator of the program's own is in the language in use already.
            said = notAChoice(message, *option).value_or(fromUtf8(message));
        }
    }
    // Reached when a helper found nothing to name, when the message names no known option, or when
    // the error's class has no wording above. The caller thus gets a sentence rather than an empty
    // text.
    if (said.isEmpty()) {
        said = text(QT_TRANSLATE_NOOP("tolvarin::CommandLine", "командная строка не понята"));
    }
    return said.toStdString();
}

}  // namespace tolvarin
