// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_texts.h"

#include "language/user_language.h"

namespace tolvarin::chart_texts {

// The context is written out in every call, so that lupdate finds each text.
QString windowTitle() { return uiText("tolvarin::RunChart", "График"); }
QString axisPortion() { return uiText("tolvarin::RunChart", "Порция"); }
QString axisSeconds() { return uiText("tolvarin::RunChart", "Время порции, сек."); }
QString axisFilesPerSecond() { return uiText("tolvarin::RunChart", "Файлов в секунду"); }
// drawRun fills %1 with the 0-based pass index plus one, so pass 0 reads "Проход 1"; overlaid runs
// show their label instead.
QString pass() { return uiText("tolvarin::RunChart", "Проход %1"); }
QString average() { return uiText("tolvarin::RunChart", "Среднее по проходам"); }
// Filled with up to six significant digits and no trailing zeros: 0.050 shows as "±0.05".
QString tolerated() { return uiText("tolvarin::RunChart", "Допуск ±%1 сек."); }
QString warned() { return uiText("tolvarin::RunChart", "Порции с предупреждением"); }
QString overlayTitle() { return uiText("tolvarin::RunChart", "Сравнение прогонов"); }
QString noRun() { return uiText("tolvarin::RunChart", "Прогона ещё не было"); }
// distinguishLabels fills %1 with the label, then %2 with its number: two runs labelled "D" become
// "D, прогон 1" and "D, прогон 2".
QString runInChain() { return uiText("tolvarin::RunChart", "%1, прогон %2"); }

QString quantityLabel() { return uiText("tolvarin::RunChart", "По вертикали:"); }
QString quantitySeconds() { return uiText("tolvarin::RunChart", "Секунды на порцию"); }
// Same context and source text as axisFilesPerSecond, so one translation entry serves both.
QString quantityFilesPerSecond() { return uiText("tolvarin::RunChart", "Файлов в секунду"); }
QString saveImage() { return uiText("tolvarin::RunChart", "Сохранить изображение…"); }
QString saveDialogTitle() { return uiText("tolvarin::RunChart", "Сохранить изображение"); }
QString saveFilters() {
    // Qt splits filters at ";;" and reads the patterns in parentheses, so a translation must keep
    // both.
    return uiText("tolvarin::RunChart", "Изображение PNG (*.png);;Рисунок SVG (*.svg)");
}
QString saveFailed() {
    return uiText("tolvarin::RunChart", "Не удалось сохранить изображение: %1");
}

}  // namespace tolvarin::chart_texts
