// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/user_language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace tolvarin {

namespace {

// Chooses between the program's Russian source texts and an English translation, and looks texts
// up in the choice. A front-end can take the name from languageOption(), resolve it with
// chosenLanguage() and hand the result to useLanguage(). That call changes the one process-wide
// state, which uiText() and languageInUse() read without a lock, so it has to come before other
// threads start.
struct LanguageState {
    Language language = Language::Russian;
    // Loaded once English is asked for; kept to the end, as the application may hold it.
    std::unique_ptr<QTranslator> english;
    bool installed = false;  // in the application object of the time
};

LanguageState& state() {
    static LanguageState languageState;
    return languageState;
}

const QString kEnglishTranslation = QStringLiteral(":/i18n/tolvarin_en.qm");

}  // namespace

const QStringList& languageNames() {
    static const QStringList names = {QStringLiteral("ru"), QStringLiteral("en")};
    return names;
}

std::optional<Language> languageNamed(const QString& name) {
    if (name == QLatin1String("ru")) return Language::Russian;
    if (name == QLatin1String("en")) return Language::English;
    return std::nullopt;
}

QString languageOption(int argc, char** argv) {
    static const char kOption[] = "--language";
    const std::size_t length = std::strlen(kOption);
    QString value;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A bare "--" ends the search, so a later "--language" counts as an operand.
        if (std::strcmp(argument, "--") == 0) break;
        // The next argument is consumed whatever it holds. As the last argument, the option has no
        // value and leaves an earlier one standing; of several, the last wins.
        if (std::strcmp(argument, kOption) == 0 && i + 1 < argc) {
            value = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(argument, kOption, length) == 0 && argument[length] == '=') {
            // For "--language=en" the length is 10, so index 10 holds '=' and the value starts at
            // index 11.
            value = QString::fromLocal8Bit(argument + length + 1);
        }
    }
    return value;
}

Language chosenLanguage(const QString& option) {
    if (const std::optional<Language> named = languageNamed(option)) return *named;
    const QString variable = qEnvironmentVariable("TOLVARIN_LANGUAGE");
    if (const std::optional<Language> named = languageNamed(variable)) return *named;
    return Language::Russian;
}

bool useLanguage(Language language) {
    LanguageState& s = state();
    if (s.installed && s.english) QCoreApplication::removeTranslator(s.english.get());
    s.installed = false;
    // Russian is set before the load is tried, so a failed load leaves a consistent state behind.
    s.language = Language::Russian;
    if (language == Language::Russian) return true;
    if (!s.english) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(kEnglishTranslation)) return false;
        s.english = std::move(translator);
    }
    s.language = language;
    // Without an application object nothing is installed, yet uiText() still gives English, as it
    // asks the translator directly.
    if (QCoreApplication::instance() != nullptr) {
        s.installed = QCoreApplication::installTranslator(s.english.get());
    }
    return true;
}

Language languageInUse() { return state().language; }

QString uiText(const char* context, const char* sourceText) {
    const LanguageState& s = state();
    if (s.language == Language::English && s.english) {
        const QString translated = s.english->translate(context, sourceText);
        // A text with no translation comes back empty and falls through to its Russian source.
        if (!translated.isEmpty()) return translated;
    }
    return QString::fromUtf8(sourceText);
}

}  // namespace tolvarin
