// SPDX-License-Identifier: GPL-3.0-or-later
#include "trap/vb_error.h"

#include <cerrno>
#include <cstring>

namespace tolvarin {

// Gives failures of the operating system the numbers and Russian texts that error reports show. A
// failed call goes to throwFromErrno(), which maps its errno to a number and throws a VbError
// holding both. The description is looked up here from the number, while detail() words the
// system's own reason separately. A number not listed gets the general text, so a description is
// never empty.
QString vbErrorDescription(int number) {
    switch (number) {
        case kErrInvalidCall:
            return QStringLiteral("Неверный вызов процедуры или неверный аргумент");
        case kErrOverflow:
            return QStringLiteral("Переполнение");
        case kErrOutOfMemory:
            return QStringLiteral("Недостаточно памяти");
        case kErrSubscriptOutOfRange:
            return QStringLiteral("Индекс выходит за пределы допустимого диапазона");
        case kErrTypeMismatch:
            return QStringLiteral("Несоответствие типа");
        case kErrBadFileName:
            return QStringLiteral("Неправильное имя или номер файла");
        case kErrFileNotFound:
            return QStringLiteral("Файл не найден");
        case kErrFileAlreadyOpen:
            return QStringLiteral("Файл уже открыт");
        case kErrDeviceIo:
            return QStringLiteral("Ошибка устройства ввода/вывода");
        case kErrFileAlreadyExists:
            return QStringLiteral("Файл уже существует");
        case kErrDiskFull:
            return QStringLiteral("Диск заполнен");
        case kErrTooManyFiles:
            return QStringLiteral("Слишком много файлов");
        case kErrDeviceUnavailable:
            return QStringLiteral("Устройство недоступно");
        case kErrPermissionDenied:
            return QStringLiteral("Отказано в разрешении");
        case kErrPathFileAccess:
            return QStringLiteral("Ошибка доступа к пути/файлу");
        case kErrPathNotFound:
            return QStringLiteral("Путь не найден");
        default:
            return QStringLiteral("Ошибка, определяемая приложением или объектом");
    }
}

VbError::VbError(int number) : VbError(number, vbErrorDescription(number)) {}

// The base class is built before the members, so its message has copied the description by the
// time it is moved from.
VbError::VbError(int number, QString description)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number),
      description_(std::move(description)) {}

// Only the pointer to the call's name is kept, so the name must outlive the error, as a string
// literal does. Null becomes "", because detail() reads the first character.
VbError::VbError(int number, int osError, const char* call) : VbError(number) {
    osError_ = osError;
    call_ = call ? call : "";
}

QString VbError::detail() const {
    // Zero marks an error that didn't come from a system call; its detail is empty, and
    // runTrapped() then notes none.
    if (osError_ == 0) return {};
    const QString reason = QString::fromLocal8Bit(std::strerror(osError_));
    if (*call_ == '\0') return reason;
    return QString::fromLatin1(call_) + QStringLiteral(": ") + reason;
}

int vbErrorNumberFromErrno(int errnoValue, MissingMeans missing) {
    switch (errnoValue) {
        case ENOENT:
            // ENOENT doesn't tell whether the file or a folder on its path is missing, so the
            // caller says which to report.
            return missing == MissingMeans::File ? kErrFileNotFound : kErrPathNotFound;
        case ENOTDIR:
            return kErrPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrPermissionDenied;
        case ENOSPC:
        case EDQUOT:
            return kErrDiskFull;
        case ENOMEM:
            return kErrOutOfMemory;
        case ENODEV:
        case ENXIO:
            return kErrDeviceUnavailable;
        case EEXIST:
            return kErrFileAlreadyExists;
        case EMFILE:
        case ENFILE:
            return kErrTooManyFiles;
        case EIO:
            return kErrDeviceIo;
        case ENAMETOOLONG:
            return kErrBadFileName;
        case EINVAL:
            return kErrInvalidCall;
        // Any other errno is reported as a path or file access error; its exact reason still
        // reaches detail().
        default:
            return kErrPathFileAccess;
    }
}

// Never returns. ENOENT with MissingMeans::File and "openat" throws kErrFileNotFound, and its
// detail starts with "openat: ".
void throwFromErrno(int errnoValue, MissingMeans missing, const char* call) {
    throw VbError(vbErrorNumberFromErrno(errnoValue, missing), errnoValue, call);
}

}  // namespace tolvarin
