// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvarin {

// The languages the program speaks. Its texts are written in Russian, which is the default;
// English comes from a translation built into the program.
enum class Language { Russian, English };

// The names --language and TOLVARIN_LANGUAGE take, the default first: "ru", "en".
const QStringList& languageNames();
std::optional<Language> languageNamed(const QString& name);

// The value of the --language option among a program's arguments ("--language en" or
// "--language=en"); empty when it is not given. Read before the options are parsed, as the
// options' own help is shown in the language.
QString languageOption(int argc, char** argv);

// The language asked for: the option's value when it names one, else TOLVARIN_LANGUAGE when it
// names one, else Russian.
Language chosenLanguage(const QString& option);

// Puts `language` in use for uiText() and, while an application object exists, for its tr().
// Call it before other threads start. False when the translation could not be loaded: the texts
// then stay Russian.
bool useLanguage(Language language);
Language languageInUse();

// `sourceText` (UTF-8, as the program writes it, in Russian) in the language in use: what
// QCoreApplication::translate() gives, also for a program without an application object.
QString uiText(const char* context, const char* sourceText);

}  // namespace tolvarin
