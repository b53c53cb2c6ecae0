// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_words.h"

#include "engine/settings_table.h"
#include "engine/text_format.h"

#include <QCoreApplication>
#include <QDateTime>

namespace tolvarin {

namespace {

// The words in the language in use: the application's translator holds the English ones. Each
// is marked by QT_TRANSLATE_NOOP with this context, so that lupdate finds it.
QString text(const char* source) {
    // Without a translation for the source, translate() hands back the source itself, so the
    // Russian words show as they stand here.
    return QCoreApplication::translate("tolvarin::RunWords", source);
}

}  // namespace

QString outcomeWord(const QString& outcome) {
    struct Word {
        const char* key;
        const char* word;
    };
    static const Word words[] = {
        {"completed", QT_TRANSLATE_NOOP("tolvarin::RunWords", "завершён")},
        {"refused", QT_TRANSLATE_NOOP("tolvarin::RunWords", "отказ")},
        {"stopped", QT_TRANSLATE_NOOP("tolvarin::RunWords", "прерван")},
        {"copy-failure", QT_TRANSLATE_NOOP("tolvarin::RunWords", "ошибка копирования")},
        {"error-report", QT_TRANSLATE_NOOP("tolvarin::RunWords", "сообщение об ошибке")},
    };
    // A linear search is enough for five words. The table's keys are ASCII, so Latin-1 compares
    // them exactly.
    for (const Word& w : words) {
        if (outcome == QLatin1String(w.key)) return text(w.word);
    }
    return outcome;
}

// The offset or Z in the stamp fixes the instant and toLocalTime() moves it to this machine's
// zone: 10:00Z reads as 13:00 at UTC+3.
QString localTimeText(const QString& stamp, const QLocale& locale) {
    const QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!time.isValid()) return stamp;
    return formatDateTime(time.toLocalTime(), locale);
}

// The settings table is asked first, and its captions are translated in the table's own context,
// not in this file's.
QString settingCaption(const QString& key) {
    if (const SettingRow* row = settingOfDocumentKey(key.toStdString())) {
        return QCoreApplication::translate(kSettingsTableContext, row->caption);
    }
    if (key == QLatin1String("preset")) {
        return text(QT_TRANSLATE_NOOP("tolvarin::RunWords", "Набор запусков"));
    }
    if (key == QLatin1String("clock")) return text(QT_TRANSLATE_NOOP("tolvarin::RunWords", "Часы"));
    return key;
}

QString jsonValueText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double:
            // The shortest digits that read back to the same double: 0.1 gives "0.1", not a tail
            // of seventeen digits.
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QJsonValue::Bool:
            return value.toBool() ? text(QT_TRANSLATE_NOOP("tolvarin::RunWords", "да"))
                                  : text(QT_TRANSLATE_NOOP("tolvarin::RunWords", "нет"));
        // Null, arrays, objects and undefined values, such as that of an absent key, end here.
        default:
            return QStringLiteral("-");
    }
}

QString settingValueText(const QString& key, const QJsonValue& value) {
    const SettingRow* row = settingOfDocumentKey(key.toStdString());
    // A check box may be stored as a number, so it is turned into a Boolean first: 1 reads "да"
    // and 0 "нет". One stored as a Boolean needs no such step.
    if (row != nullptr && row->isCheckBox() && value.isDouble()) {
        return jsonValueText(QJsonValue(value.toDouble() != 0));
    }
    return jsonValueText(value);
}

std::vector<SettingText> typedSettingTexts(const QJsonObject& typed) {
    std::vector<SettingText> out;
    // Going through the table rather than the object gives the window's order, as QJsonObject
    // keeps its keys sorted instead.
    for (const SettingRow& row : settingsTable()) {
        const QString key = QString::fromUtf8(row.documentKey);
        if (!typed.contains(key)) continue;
        out.push_back({key, settingCaption(key), settingValueText(key, typed.value(key))});
    }
    // The second pass picks up what the table doesn't know, in the object's key order, with the
    // bare key as its caption. Keys with a row were added above and would otherwise appear twice.
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        if (it.key() == QLatin1String("drive") || settingOfDocumentKey(it.key().toStdString())) {
            continue;
        }
        out.push_back({it.key(), it.key(), settingValueText(it.key(), it.value())});
    }
    return out;
}

}  // namespace tolvarin
