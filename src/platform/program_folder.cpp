// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace tolvarin {

namespace {

// Decides which folders the program keeps its files in and gets them ready. programFoldersInUse
// joins the steps: it records the executable's folder and the environment, has
// defaultProgramFolders derive paths from that record alone, and has makeOwnFolder create and
// check them unless they are the executable's. Paths are carried without a trailing slash, the
// root being an empty string, so a name with a leading slash can be appended to them.
const QString kFolderName = QStringLiteral("/tolvarin");

QString environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? QString::fromLocal8Bit(value) : QString();
}

QString accountHomeFolder() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry and then leaves `found` null, so
    // both are tested.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return QString();
    }
    return QString::fromLocal8Bit(found->pw_dir);
}

// An XDG base folder: the variable's value when it is an absolute path, else `fallback` below
// the home folder.
QString baseFolder(const QString& value, const QString& home, const char* fallback) {
    if (value.startsWith(QLatin1Char('/'))) return value;
    return home + QLatin1String(fallback);
}

// The root "/" becomes "", so appending the folder name gives "/tolvarin" and not "//tolvarin".
QString withoutTrailingSeparators(QString path) {
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

bool writableByThisUser(const QString& folder) {
    const QByteArray path = folder.isEmpty() ? QByteArray("/") : folder.toLocal8Bit();
    // Creating an entry takes write and search permission together; AT_EACCESS tests them for the
    // effective user, as a real open would.
    return faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

QString executableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return QStringLiteral(".");
        // readlink cuts a long path silently, so a result that fills the buffer may be incomplete:
        // it is read again with twice the room, 4096 bytes, then 8192.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // The folder of "/tolvarin" is "" so that appending "/File.tmp" still names it.
            return QString::fromUtf8(path.substr(0, path.rfind('/')).c_str());
        }
        buffer.resize(buffer.size() * 2);
    }
}

QString homeFolder() {
    const QString home = environmentText("HOME");
    return home.isEmpty() ? accountHomeFolder() : home;
}

ProgramFolderSurroundings programFolderSurroundings() {
    ProgramFolderSurroundings surroundings;
    surroundings.executableFolder = executableFolder();
    surroundings.executableFolderWritable = writableByThisUser(surroundings.executableFolder);
    surroundings.dataHome = environmentText("XDG_DATA_HOME");
    surroundings.cacheHome = environmentText("XDG_CACHE_HOME");
    surroundings.home = homeFolder();
    return surroundings;
}

ProgramFolders defaultProgramFolders(const ProgramFolderSurroundings& surroundings) {
    if (surroundings.executableFolderWritable) {
        return {surroundings.executableFolder, surroundings.executableFolder};
    }
    const QString home = withoutTrailingSeparators(surroundings.home);
    return {withoutTrailingSeparators(baseFolder(surroundings.dataHome, home, "/.local/share")) +
                kFolderName,
            withoutTrailingSeparators(baseFolder(surroundings.cacheHome, home, "/.cache")) +
                kFolderName};
}

int makeOwnFolder(const QString& folder) {
    const QByteArray path = withoutTrailingSeparators(folder).toLocal8Bit();
    if (!path.startsWith('/')) return EINVAL;
    // Each missing parent too, as the XDG base folders may not be there yet.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        // For "/home/u/.cache/tolvarin" this tries "/home", "/home/u" and "/home/u/.cache" in
        // turn; EEXIST is the usual answer and no failure. The last part is left to the mkdir
        // below.
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST) return errno;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return errno;
    // Whatever took the name first is looked at, never followed: a link planted there would
    // send the log and the source file wherever it points.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (st.st_uid != geteuid()) return EPERM;
    // The mode 0700 applies only to a folder made just now; one that was there already may deny
    // its own owner.
    if (faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

QString programFolderVariable() { return environmentText("TOLVARIN_PROGRAM_FOLDER"); }

ProgramFolders programFoldersInUse(const std::optional<QString>& chosen) {
    if (chosen) return {*chosen, *chosen};
    const ProgramFolderSurroundings surroundings = programFolderSurroundings();
    const ProgramFolders folders = defaultProgramFolders(surroundings);
    // The executable's folder must not go through makeOwnFolder, which would refuse it with EPERM
    // when it is writable but belongs to another user.
    if (surroundings.executableFolderWritable) return folders;
    // One failure moves both folders back, so the log and the source file are never split between
    // a default folder and the executable's.
    if (makeOwnFolder(folders.folder) != 0 || makeOwnFolder(folders.scratchFolder) != 0) {
        return {surroundings.executableFolder, surroundings.executableFolder};
    }
    return folders;
}

}  // namespace tolvarin
