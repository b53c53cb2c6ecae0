// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/full_write.h"
#include "platform/unique_fd.h"

namespace tolvarin {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    const std::string target = path.toUtf8().toStdString();
    const auto fail = [&](int errnoValue) {
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromUtf8(std::strerror(errnoValue));
        return false;
    };
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    std::string scratch = target + ".XXXXXX";
    UniqueFd fd(mkostemp(scratch.data(), O_CLOEXEC));
    if (fd.get() < 0) return fail(errno);
    // Readable as a file the user made would be: mkostemp gives the owner alone.
    const mode_t mask = umask(0);
    umask(mask);
    int failure = 0;
    if (fchmod(fd.get(), 0666 & ~mask) != 0 ||
        !writeFully(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) ||
        ::close(fd.release()) != 0 || rename(scratch.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        unlink(scratch.c_str());
        return fail(failure);
    }
    return true;
}

}  // namespace tolvarin
