// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvarin {

// The error numbers that error reports print. errno values are mapped onto these.
enum VbErrorNumber : int {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrSubscriptOutOfRange = 9,
    kErrTypeMismatch = 13,
    kErrBadFileName = 52,
    kErrFileNotFound = 53,
    kErrFileAlreadyOpen = 55,
    kErrDeviceIo = 57,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrTooManyFiles = 67,
    kErrDeviceUnavailable = 68,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
};

// Russian description of an error number, as error reports show it.
QString vbErrorDescription(int number);

// A failed operation: a number and its description, which the error report shows, and, when the
// operating system refused, its errno and the call that failed, which only diagnostics show.
// Every handler's error trap catches it.
class VbError : public std::runtime_error {
public:
    explicit VbError(int number);
    VbError(int number, QString description);
    VbError(int number, int osError, const char* call);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    // errno of the failed call, 0 when the failure was not the operating system's.
    int osError() const { return osError_; }
    // The failed call's name ("openat", "write" ...), empty when unknown.
    const char* call() const { return call_; }
    // "openat: No such file or directory" for diagnostics; empty when there is nothing to add.
    QString detail() const;

private:
    int number_;
    QString description_;
    int osError_ = 0;
    const char* call_ = "";
};

// What a missing path means for the operation that failed: a missing file (53) or a missing
// folder on the way to it (76).
enum class MissingMeans { File, Path };

// Maps errno onto the report's numbers: ENOENT to 53 or 76, EACCES/EPERM/EROFS to 70,
// ENOSPC/EDQUOT to 61, ENOMEM to 7, ENODEV/ENXIO to 68, and so on.
int vbErrorNumberFromErrno(int errnoValue, MissingMeans missing = MissingMeans::File);
[[noreturn]] void throwFromErrno(int errnoValue, MissingMeans missing = MissingMeans::File,
                                 const char* call = "");
// The same with the failed call named, for the common case of a missing file.
[[noreturn]] inline void throwFromErrno(int errnoValue, const char* call) {
    throwFromErrno(errnoValue, MissingMeans::File, call);
}

}  // namespace tolvarin
