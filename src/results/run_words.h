// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <vector>

namespace tolvarin {

// What a person reads about a run of a result document, in the language in use: the
// document's own words ("completed", "files_portion", 0 and 1) stay in the document, and the
// history's list, its dialog and the comparison show these instead.

// An outcome's word ("completed" is "завершён"); a word of a later program's document as it is.
QString outcomeWord(const QString& outcome);

// A document's time stamp (ISO 8601 with an offset or Z) in local time, as the locale writes its
// short date and the time to the second; a stamp that cannot be read as it is.
QString localTimeText(const QString& stamp, const QLocale& locale);

// A typed setting's name as the window labels it ("files_portion" is "Файлов в порции (>=10000
// или =1)"), the preset's and the clock's too; a key of no known setting as it is.
QString settingCaption(const QString& key);
// A value of a document as text: a string as it is, a number as short as it reads exactly, a
// Boolean as "да" or "нет", anything else as "-".
QString jsonValueText(const QJsonValue& value);
// A typed setting's value as the user typed it, a check box's as "да" or "нет".
QString settingValueText(const QString& key, const QJsonValue& value);

struct SettingText {
    QString key;
    QString caption;
    QString value;
};
// The typed settings of a document's run (its "settings"."typed") in the window's order, then any
// keys of a later program; the drive, which a run shows on its own, is left out.
std::vector<SettingText> typedSettingTexts(const QJsonObject& typed);

}  // namespace tolvarin
