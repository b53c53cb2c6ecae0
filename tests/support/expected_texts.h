#pragma once

// The texts the user sees, as the window and the command line must show them, written out here
// byte for byte rather than taken from the code's own constants, so that a changed text fails a
// test.

#include <QString>

namespace tolvarin::expected {

// Titles.
inline const QString kApplicationTitle = QStringLiteral("Tolvarin v.1.0 FINAL");
inline const QString kErrorTitle = QStringLiteral("Ошибка!");

// Lines of the results list.
inline const QString kResultsWindowLine = QStringLiteral("Окно результатов.");
inline const QString kRunStartedLine =
    QStringLiteral("Программа начала работу. Интерфейс обновляется редко - иллюзия зависания.");
inline const QString kLogWrittenLine = QStringLiteral("Запись в лог - успешно.");
inline const QString kClockSyncLine = QStringLiteral("Синхронизация с часами.");
inline const QString kPortionAverageLine3 = QStringLiteral("Усредненное время создания порции 3: ");
inline const QString kLogSeparator = QStringLiteral("**********");

// Message boxes.
inline const QString kRefusedFilesPortion = QStringLiteral(
    "Ошибка указания порции файлов. Не имеет смысла меньше 10 тысяч файлов: невозможно "
    "рассчитать время создания меньших порций.");
inline const QString kDriveMissingMessage =
    QStringLiteral("Диск недоступен или отсутствует. Перевыбран системный.");
inline const QString kCopyFailureStart = QStringLiteral("Ошибка! Файл не записался");

// Error reports: the handler's prefix, then number, description and line label.
inline const QString kFillByteReportStart = QStringLiteral("Ошибка функции byteNumber_Calculate №");
inline const QString kRunReportStart = QStringLiteral("Ошибка функции Command_Test_One_Click №");
// Error 9: a subscript out of range.
inline const QString kRunReportSubscriptStart =
    QStringLiteral("Ошибка функции Command_Test_One_Click №9, '");
inline const QString kDriveGuardPermissionReport =
    QStringLiteral("Ошибка функции Drive_Change №70, 'Отказано в разрешении', строка 4");
inline const QString kReportEndLine30 = QStringLiteral("строка 30\n");

// The drive list.
inline const QString kSystemDrive = QStringLiteral("/");
inline const QString kOtherFolderEntry = QStringLiteral("Другая папка…");

// What a run leaves on disk: the log in the program folder, and the destination folders under
// this one on the drive.
inline const QString kLogFileName = QStringLiteral("Лог.txt");
inline const QString kDestinationBaseFolder = QStringLiteral("Результат");

}  // namespace tolvarin::expected
