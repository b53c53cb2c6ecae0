// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/full_write.h"
#include "platform/unique_fd.h"

namespace tolvarin {

namespace {

// The folder and the name of a path as the kernel reads them; the name is empty when the path
// ends in a slash, which names a folder.
struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath splitPath(const QString& path) {
    const std::string whole = path.toUtf8().toStdString();
    const std::size_t slash = whole.rfind('/');
    if (slash == std::string::npos) return {".", whole};
    return {slash == 0 ? std::string("/") : whole.substr(0, slash), whole.substr(slash + 1)};
}

// The problem of a name held by something that must not be replaced; none for a regular file
// or a symbolic link.
const char* heldNameText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QT_TRANSLATE_NOOP("tolvarin::OutputPath", "%1: не обычный файл, а папка");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QT_TRANSLATE_NOOP("tolvarin::OutputPath", "%1: не обычный файл, а устройство");
    }
    if (S_ISFIFO(mode)) {
        return QT_TRANSLATE_NOOP("tolvarin::OutputPath", "%1: не обычный файл, а канал (FIFO)");
    }
    if (S_ISSOCK(mode)) {
        return QT_TRANSLATE_NOOP("tolvarin::OutputPath", "%1: не обычный файл, а сокет");
    }
    return nullptr;
}

QString systemReason(int errnoValue) { return QString::fromUtf8(std::strerror(errnoValue)); }

// A name for the program's new file beside `name`, which O_EXCL then proves unused.
std::string scratchNameBeside(const std::string& name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string scratch = name + ".";
    for (int i = 0; i < 6; ++i) {
        scratch += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    }
    return scratch;
}

// The program's new file, open for writing, in the folder `folder` is open on; its name is
// removed again unless kept(), so that no failure leaves it behind.
class ScratchFile {
public:
    ScratchFile(int folder, const std::string& beside) : folder_(folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = scratchNameBeside(beside);
            // 0666 as any new file, less the umask; never through a link, never an old file.
            fd_.reset(openat(folder_, name_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                             0666));
            if (fd_.valid() || errno != EEXIST) break;
        }
        if (!fd_.valid()) name_.clear();
    }
    ~ScratchFile() {
        if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool valid() const { return fd_.valid(); }
    const std::string& name() const { return name_; }
    // Writes the bytes through to the disk and closes the file; errno set when it fails.
    bool fill(const QByteArray& bytes) {
        const bool written =
            writeFully(fd_.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
            fsync(fd_.get()) == 0;
        const int writeErrno = errno;
        const bool closed = ::close(fd_.release()) == 0;
        if (!written) errno = writeErrno;
        return written && closed;
    }
    // The name now belongs to someone else, or is gone: nothing to remove.
    void forget() { name_.clear(); }

private:
    int folder_;
    UniqueFd fd_;
    std::string name_;
};

// How putting the new file in place went.
struct Placing {
    int errnoValue = 0;              // a system failure, or 0
    const char* heldText = nullptr;  // the name is held by what must not be replaced
};

// What renameat2 says when the file system (or the kernel) knows no such rename.
bool renamesUnsupported(int errnoValue) { return errnoValue == EINVAL || errnoValue == ENOSYS; }

Placing heldBy(int folder, const std::string& name) {
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {0, heldNameText(st.st_mode)};
}

// Gives the new file the name. Where the file system can, the name is taken without replacing
// anything, or exchanged with what held it, which is then looked at and dropped only when it is
// a regular file or a link: a device or FIFO that took the name after the first look is put
// back. A file system without these renames gets a plain rename after one more look.
Placing placeScratch(int folder, ScratchFile& scratch, const std::string& name) {
    const char* from = scratch.name().c_str();
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (renameat2(folder, from, folder, name.c_str(), RENAME_NOREPLACE) == 0) {
            scratch.forget();
            return {};
        }
        if (renamesUnsupported(errno)) break;
        if (errno != EEXIST) return {errno, nullptr};
        if (renameat2(folder, from, folder, name.c_str(), RENAME_EXCHANGE) != 0) {
            if (renamesUnsupported(errno)) break;
            if (errno == ENOENT) continue;  // gone meanwhile: take the free name
            return {errno, nullptr};
        }
        // The scratch name now holds what held the name.
        const Placing old = heldBy(folder, scratch.name());
        if (old.heldText == nullptr) return {};  // the old file or link goes with the scratch name
        if (renameat2(folder, from, folder, name.c_str(), RENAME_EXCHANGE) != 0) {
            // It could not be put back under its name: it stays under the scratch name rather
            // than be dropped.
            scratch.forget();
        }
        return old;
    }
    const Placing held = heldBy(folder, name);
    if (held.heldText != nullptr) return held;
    if (renameat(folder, from, folder, name.c_str()) != 0) return {errno, nullptr};
    scratch.forget();
    return {};
}

}  // namespace

std::optional<OutputPathProblem> outputPathProblem(const QString& path) {
    const SplitPath split = splitPath(path);
    const QString folder = QString::fromStdString(split.folder);
    struct stat st;
    if (stat(split.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return OutputPathProblem{QT_TRANSLATE_NOOP("tolvarin::OutputPath", "нет такой папки: %1"),
                                 folder};
    }
    // Effective ids, as the file is made with; root passes but on a read-only file system.
    if (faccessat(AT_FDCWD, split.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return OutputPathProblem{
            QT_TRANSLATE_NOOP("tolvarin::OutputPath", "в папку нельзя писать: %1"),
            folder + QStringLiteral(": ") + systemReason(errno)};
    }
    if (split.name.empty()) {
        return OutputPathProblem{heldNameText(S_IFDIR), path};
    }
    if (lstat((split.folder + "/" + split.name).c_str(), &st) == 0) {
        if (const char* text = heldNameText(st.st_mode)) return OutputPathProblem{text, path};
    }
    return std::nullopt;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    const auto failWith = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const auto fail = [&](int errnoValue) {
        return failWith(path + QStringLiteral(": ") + systemReason(errnoValue));
    };
    const auto refuse = [&](const char* text) {
        return failWith(QCoreApplication::translate(kOutputPathContext, text).arg(path));
    };
    const SplitPath split = splitPath(path);
    if (split.name.empty()) return refuse(heldNameText(S_IFDIR));
    // The folder is held open, so that the new file and its renames stay in the one folder the
    // name was looked up in.
    const UniqueFd folder(open(split.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return fail(errno);
    if (const Placing held = heldBy(folder.get(), split.name); held.heldText != nullptr) {
        return refuse(held.heldText);
    }
    ScratchFile scratch(folder.get(), split.name);
    if (!scratch.valid()) return fail(errno);
    if (!scratch.fill(bytes)) return fail(errno);
    const Placing placed = placeScratch(folder.get(), scratch, split.name);
    if (placed.heldText != nullptr) return refuse(placed.heldText);
    if (placed.errnoValue != 0) return fail(placed.errnoValue);
    return true;
}

}  // namespace tolvarin
