// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The chart's texts, as the user reads them.
namespace tolvarin::chart_texts {

inline const QString kWindowTitle = QStringLiteral("График");
inline const QString kAxisPortion = QStringLiteral("Порция");
inline const QString kAxisSeconds = QStringLiteral("Время порции, сек.");
inline const QString kAxisFilesPerSecond = QStringLiteral("Файлов в секунду");
inline const QString kPass = QStringLiteral("Проход %1");
inline const QString kAverage = QStringLiteral("Среднее по проходам");
inline const QString kTolerated = QStringLiteral("Допуск ±%1 сек.");
inline const QString kWarned = QStringLiteral("Порции с предупреждением");
inline const QString kOverlayTitle = QStringLiteral("Сравнение прогонов");
inline const QString kNoRun = QStringLiteral("Прогона ещё не было");
inline const QString kRunInChain = QStringLiteral("%1, прогон %2");

// The chart window's controls.
inline const QString kQuantityLabel = QStringLiteral("По вертикали:");
inline const QString kQuantitySeconds = QStringLiteral("Секунды на порцию");
inline const QString kQuantityFilesPerSecond = QStringLiteral("Файлов в секунду");
inline const QString kSaveImage = QStringLiteral("Сохранить изображение…");
inline const QString kSaveDialogTitle = QStringLiteral("Сохранить изображение");
inline const QString kSaveFilters = QStringLiteral("Изображение PNG (*.png);;Рисунок SVG (*.svg)");
inline const QString kSaveFailed = QStringLiteral("Не удалось сохранить изображение: %1");

}  // namespace tolvarin::chart_texts
