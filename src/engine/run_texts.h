// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin::texts {

// Keeps the Russian wording of a run in one place: refusals, progress lines, results, log lines
// and file names. Some texts are whole messages, while others are pieces to be joined with numbers
// or dates, so their outer spaces, commas and open brackets are part of the finished line.
// settingsCheck shows two of the refusals, StampLineWriter builds its lines from three of the
// pieces, and TargetNameWriter begins its names with the char constant at the end.
inline const QString kRefusedFilesPortion = QStringLiteral(
    "Ошибка указания порции файлов. Не имеет смысла меньше 10 тысяч файлов: невозможно "
    "рассчитать время создания меньших порций.");
// settingsCheck shows this for a count below 3, such as 2, unless test20GB_Mode is set.
inline const QString kRefusedPortionCount = QStringLiteral("Порций меньше 3. Не имеет смысла.");

inline const QString kRefusedProgramFolderInDestination = QStringLiteral(
    "Папка программы находится внутри папки-приемника. Удаление папки-приемника удалило бы и "
    "лог, и файлы программы. Выберите другой диск или отключите удаление папки-приемника.");
inline const QString kRefusedProgramFolderBusy = QStringLiteral(
    "С папкой программы уже работает другой тест: файл-исходник и лог у тестов общие. "
    "Дождитесь окончания того теста.");

inline const QString kRunStarted =
    QStringLiteral("Программа начала работу. Интерфейс обновляется редко - иллюзия зависания.");
inline const QString kSizeLineStart = QStringLiteral("Размер файла - ");
inline const QString kDeletingFolder = QStringLiteral("Удаление папки-приемника.");
inline const QString kFillingNames = QStringLiteral("Заполнение имен файлов в массив.");
inline const QString kComputingBits = QStringLiteral("Расчет комбинации бит в файле.");
inline const QString kCreatingSource = QStringLiteral("Создание файла-исходника.");
inline const QString kSynchronising = QStringLiteral("Синхронизация с часами.");
inline const QString kCopying = QStringLiteral("Копирование в папку-приемник.");
// Ends in a space because the number follows at once: pass 1 and boundary 3 give "Проход 1, порция
// 3 - ", then the stamp and a full stop.
inline const QString kPass = QStringLiteral("Проход ");
inline const QString kPassStart = QStringLiteral(", старт прохода - ");
inline const QString kPortion = QStringLiteral(", порция ");

inline const QString kCopyFailedSeries = QStringLiteral(
    "Файл не записался, или произошла перезапись существующего файла. Возможно, закончилось "
    "место на диске. Выполнение текущего сбора информации прервано.");
// Differs from kCopyFailedSeries only in its last sentence: here the program was stopped, there
// the current gathering of information.
inline const QString kCopyFailed = QStringLiteral(
    "Файл не записался, или произошла перезапись существующего файла. Возможно, закончилось "
    "место на диске. Выполнение программы прервано.");
inline const QString kCopyFailedTitle = QStringLiteral("Ошибка!");

inline const QString kRunStopped = QStringLiteral("Тест прерван.");

inline const QString kComputingAverages =
    QStringLiteral("Расчет среднего арифметического времен создания порций файлов.");
inline const QString kFirstPortionLeftOut =
    QStringLiteral("Порция 1 всегда является ошибочной - исключена из обработки.");
inline const QString kPortionAverage = QStringLiteral("Усредненное время создания порции ");
inline const QString kSeconds = QStringLiteral(" сек.");
// Ends inside an open bracket, so the number added after it must be followed by a closing one.
inline const QString kDeltaWarning = QStringLiteral(
    "Но дельта времени между порциями различается на большее число секунд (максимум - ");
inline const QString kOverallAverage = QStringLiteral("Усредненное время создания порциЙ: ");

inline const QString kLogSeparator = QStringLiteral("**********");
inline const QString kLogWritten = QStringLiteral("Запись в лог - успешно.");

// The leading slash lets the name go straight onto a folder path that has none at its end.
inline const QString kSourceFile = QStringLiteral("/File.tmp");
inline const QString kLargeSourceFile = QStringLiteral("/File.20GB");
inline const QString kLogFile = QStringLiteral("/Лог.txt");
inline const QString kDestinationFolder = QStringLiteral("Результат");
// A char array, not a QString, so that a constexpr string_view can be made from it.
inline constexpr char kTargetNameStart[] = "File.tmp";  // inside the destination folder

}  // namespace tolvarin::texts
