// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// The chart's texts, as the user reads them: Russian, or their translation when the
// application holds the English one. Functions, not constants, so that each is looked up when
// it is shown, after the program has chosen its language.
namespace tolvarin::chart_texts {

inline QString windowTitle() { return QCoreApplication::translate("tolvarin::RunChart", "График"); }
inline QString axisPortion() { return QCoreApplication::translate("tolvarin::RunChart", "Порция"); }
inline QString axisSeconds() {
    return QCoreApplication::translate("tolvarin::RunChart", "Время порции, сек.");
}
inline QString axisFilesPerSecond() {
    return QCoreApplication::translate("tolvarin::RunChart", "Файлов в секунду");
}
inline QString pass() { return QCoreApplication::translate("tolvarin::RunChart", "Проход %1"); }
inline QString average() {
    return QCoreApplication::translate("tolvarin::RunChart", "Среднее по проходам");
}
inline QString tolerated() {
    return QCoreApplication::translate("tolvarin::RunChart", "Допуск ±%1 сек.");
}
inline QString warned() {
    return QCoreApplication::translate("tolvarin::RunChart", "Порции с предупреждением");
}
// The line where a pass's rate fell for good; %1 the files before it.
inline QString changePoint() {
    return QCoreApplication::translate("tolvarin::RunChart", "Спад скорости после %1 файлов");
}
// The band of all passes beneath a run's thinned pass lines; %1 is how many passes it holds.
inline QString spread() {
    return QCoreApplication::translate("tolvarin::RunChart", "Разброс всех проходов (%1)");
}
inline QString overlayTitle() {
    return QCoreApplication::translate("tolvarin::RunChart", "Сравнение прогонов");
}
inline QString noRun() {
    return QCoreApplication::translate("tolvarin::RunChart", "Прогона ещё не было");
}
// A run that left nothing to draw in the quantity shown (no pass ended, or the clock saw no time
// pass); %1 is the run's label.
inline QString noRates() {
    return QCoreApplication::translate("tolvarin::RunChart", "%1 — нет замеров");
}
inline QString runInChain() {
    return QCoreApplication::translate("tolvarin::RunChart", "%1, прогон %2");
}

// The chart window's controls.
inline QString quantityLabel() {
    return QCoreApplication::translate("tolvarin::RunChart", "&По вертикали:");
}
inline QString quantityAccessibleName() {
    return QCoreApplication::translate("tolvarin::RunChart", "По вертикали");
}
inline QString quantitySeconds() {
    return QCoreApplication::translate("tolvarin::RunChart", "Секунды на порцию");
}
inline QString quantityFilesPerSecond() {
    return QCoreApplication::translate("tolvarin::RunChart", "Файлов в секунду");
}
inline QString saveImage() {
    return QCoreApplication::translate("tolvarin::RunChart", "&Сохранить изображение…");
}
inline QString saveDialogTitle() {
    return QCoreApplication::translate("tolvarin::RunChart", "Сохранить изображение");
}
inline QString saveFilters() {
    return QCoreApplication::translate("tolvarin::RunChart",
                                       "Изображение PNG (*.png);;Рисунок SVG (*.svg)");
}
inline QString saveFailed() {
    return QCoreApplication::translate("tolvarin::RunChart",
                                       "Не удалось сохранить изображение: %1");
}

}  // namespace tolvarin::chart_texts
