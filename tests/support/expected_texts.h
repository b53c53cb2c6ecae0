// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts a user sees, written out as the user sees them. Tests compare what the program
// shows with these, never with the constants the program builds its texts from: a changed
// constant then fails a test instead of changing both sides of the comparison.
namespace tolvarin::expected {

// Message box titles.
inline const QString kApplicationTitle = QStringLiteral("Tolvarin v.1.0 FINAL");
inline const QString kCopyFailedTitle = QStringLiteral("Ошибка!");

// Refused settings.
inline const QString kRefusedFilesPortion = QStringLiteral(
    "Ошибка указания порции файлов. Не имеет смысла меньше 10 тысяч файлов: невозможно "
    "рассчитать время создания меньших порций.");
inline const QString kRefusedPortionCount = QStringLiteral("Порций меньше 3. Не имеет смысла.");
// Refused folders: the program folder in the destination folder a run erases, or in use.
inline const QString kRefusedProgramFolderInDestination = QStringLiteral(
    "Папка программы находится внутри папки-приемника. Удаление папки-приемника удалило бы и "
    "лог, и файлы программы. Выберите другой диск или отключите удаление папки-приемника.");
inline const QString kRefusedProgramFolderBusy = QStringLiteral(
    "С папкой программы уже работает другой тест: файл-исходник и лог у тестов общие. "
    "Дождитесь окончания того теста.");

// The lines of a run, in the order a run shows them.
inline const QString kRunStarted =
    QStringLiteral("Программа начала работу. Интерфейс обновляется редко - иллюзия зависания.");
inline QString sizeLine(const QString& size) {
    return QStringLiteral("Размер файла - %1.").arg(size);
}
inline const QString kDeletingFolder = QStringLiteral("Удаление папки-приемника.");
inline const QString kFillingNames = QStringLiteral("Заполнение имен файлов в массив.");
inline const QString kComputingBits = QStringLiteral("Расчет комбинации бит в файле.");
inline const QString kCreatingSource = QStringLiteral("Создание файла-исходника.");
inline const QString kSynchronising = QStringLiteral("Синхронизация с часами.");
inline const QString kCopying = QStringLiteral("Копирование в папку-приемник.");
// Pass and portion lines end in a date and time; these give the text before it.
inline QString passStartLead(int pass) {
    return QStringLiteral("Проход %1, старт прохода - ").arg(pass);
}
inline QString portionStampLead(int pass, int portion) {
    return QStringLiteral("Проход %1, порция %2 - ").arg(pass).arg(portion);
}
inline const QString kComputingAverages =
    QStringLiteral("Расчет среднего арифметического времен создания порций файлов.");
inline const QString kFirstPortionLeftOut =
    QStringLiteral("Порция 1 всегда является ошибочной - исключена из обработки.");
inline QString portionAverage(int portion, const QString& seconds) {
    return QStringLiteral("Усредненное время создания порции %1: %2 сек.")
        .arg(portion)
        .arg(seconds);
}
inline QString deltaWarning(const QString& seconds) {
    return QStringLiteral(
               "Но дельта времени между порциями различается на большее число секунд (максимум - "
               "%1).")
        .arg(seconds);
}
inline QString overallAverage(const QString& seconds) {
    return QStringLiteral("Усредненное время создания порциЙ: %1 сек.").arg(seconds);
}
inline const QString kLogWritten = QStringLiteral("Запись в лог - успешно.");
// The last line of a stopped run.
inline const QString kRunStopped = QStringLiteral("Тест прерван.");

// A failed copy: the message box of a single run, the results line of a series.
inline const QString kCopyFailed = QStringLiteral(
    "Файл не записался, или произошла перезапись существующего файла. Возможно, закончилось "
    "место на диске. Выполнение программы прервано.");
inline const QString kCopyFailedSeries = QStringLiteral(
    "Файл не записался, или произошла перезапись существующего файла. Возможно, закончилось "
    "место на диске. Выполнение текущего сбора информации прервано.");

// The record that opens a block of the log, three times.
inline const QString kLogSeparator = QStringLiteral("**********");

// An error report: "Ошибка функции <handler> №<number>, '<description>', строка <line>".
inline QString errorReport(const QString& handler, int number, const QString& description,
                           int line) {
    return QStringLiteral("Ошибка функции %1 №%2, '%3', строка %4")
        .arg(handler)
        .arg(number)
        .arg(description)
        .arg(line);
}

// Texts of the window and the command line.
inline const QString kResultsWindowLine = QStringLiteral("Окно результатов.");
inline const QString kPortionAverageLine3 = QStringLiteral("Усредненное время создания порции 3: ");
inline const QString kDriveMissingMessage =
    QStringLiteral("Диск недоступен или отсутствует. Перевыбран системный.");
inline const QString kCopyFailureStart = QStringLiteral("Ошибка! Файл не записался");
inline const QString kFillByteReportStart = QStringLiteral("Ошибка функции byteNumber_Calculate №");
inline const QString kRunReportStart = QStringLiteral("Ошибка функции Command_Test_One_Click №");
inline const QString kRunReportSubscriptStart =
    QStringLiteral("Ошибка функции Command_Test_One_Click №9, '");
inline const QString kDriveGuardPermissionReport =
    QStringLiteral("Ошибка функции Drive_Change №70, 'Отказано в разрешении', строка 4");
inline const QString kReportEndLine30 = QStringLiteral("строка 30\n");
inline const QString kSystemDrive = QStringLiteral("/");
inline const QString kOtherFolderEntry = QStringLiteral("Другая папка…");
// The controls of the window beyond its 25, with their letters, and the names assistive tools
// read for them.
inline const QString kPreciseClockCaption = QStringLiteral("&Точное время");
inline const QString kPreciseClockName = QStringLiteral("Точное время");
inline const QString kPreciseClockToolTip = QStringLiteral(
    "Засекать порции монотонными часами высокого разрешения вместо целых секунд, как "
    "tolvarin-cli --precise-clock. Выбор сохраняется до следующего запуска.");
inline const QString kChartCaption = QStringLiteral("&График");
inline const QString kHistoryCaption = QStringLiteral("&История…");
inline const QString kStopCaption = QStringLiteral("&Стоп");
inline const QString kProfileListName = QStringLiteral("Профиль");
inline const QString kSaveProfileCaption = QStringLiteral("Сохранить про&филь…");
inline const QString kSaveProfileName = QStringLiteral("Сохранить профиль…");
// The progress bar's text after "Стоп", until the run has removed its copies.
inline const QString kRemovingCopies = QStringLiteral("Удаление копий…");
// The headline after a run: the passes' median files per second, their spread, the file system.
inline QString headline(const QString& median, const QString& min, const QString& max,
                        const QString& fileSystem) {
    return QStringLiteral("≈ %1 файлов/с (%2…%3), %4").arg(median, min, max, fileSystem);
}
inline QString headlineOfOnePass(const QString& median, const QString& fileSystem) {
    return QStringLiteral("≈ %1 файлов/с, %2").arg(median, fileSystem);
}
inline const QString kHeadlineUnknownRate =
    QStringLiteral("Файлов/с не определить: проходы короче секунды. Отметьте «Точное время».");
// The beginnings of the lines of a drive's tooltip in the drive list, and its line for a file
// system on no device.
inline const QString kDriveToolTipFileSystem = QStringLiteral("Файловая система: ");
inline const QString kDriveToolTipDevice = QStringLiteral("Устройство: ");
inline const QString kDriveToolTipVendor = QStringLiteral("Производитель: ");
inline const QString kDriveToolTipModel = QStringLiteral("Модель: ");
inline const QString kDriveToolTipBus = QStringLiteral("Шина: ");
inline const QString kDriveToolTipNoDevice = QStringLiteral("Блочного устройства нет");
inline const QString kLogFileName = QStringLiteral("Лог.txt");
inline const QString kDestinationBaseFolder = QStringLiteral("Результат");
// The command line's sentence on standard error after a run whose rate fell for good.
inline QString speedFell(const QString& before, const QString& after, const QString& files) {
    return QStringLiteral("Скорость упала с %1 до %2 файлов/с после %3 файлов")
        .arg(before, after, files);
}

}  // namespace tolvarin::expected
