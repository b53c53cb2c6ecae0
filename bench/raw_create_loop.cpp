// SPDX-License-Identifier: GPL-3.0-or-later
// The reference "raw loop": the least work a single thread can do to create small files, timed
// the way tolvarin times its copies, so that its rate is the ceiling for tolvarin on the same
// file system.
//
// Each pass gets a fresh folder and its names are built before the clock starts; the timed loop
// is then nothing but openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC), one write and close
// per file, with a clock reading at every portion boundary. Portion 1 of every pass is left out
// of the rate, as tolvarin's analysis leaves it out; removing the files is not timed.
//
// Usage: tolvarin-bench-raw-loop DIR SIZE FILES_PORTION PORTION_COUNT PASSES
// Prints on standard output:
//   files_per_second <FILES_PORTION / mean time of portions 2..PORTION_COUNT over all passes>
//   first_portion_files_per_second <the same for portion 1, for comparison>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool parseCount(const char* text, unsigned long long& value) {
    if (text == nullptr || *text == '\0' || *text == '-') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Leaf names of the same form and length as tolvarin's copies: "File.tmp", a random
// single-precision fraction with up to 7 significant digits, then the copy's number, so that the
// directory's lookups and growth cost what they cost tolvarin. One buffer of NUL-terminated
// names: the loop reads them in order from contiguous memory.
class NameTable {
public:
    void build(std::size_t count, std::mt19937& generator) {
        std::uniform_real_distribution<float> fraction(0.0F, 1.0F);
        bytes_.clear();
        offsets_.clear();
        bytes_.reserve(count * 24);
        offsets_.reserve(count);
        char text[64];
        for (std::size_t i = 0; i < count; ++i) {
            const int length = std::snprintf(text, sizeof text, "File.tmp%.7g%zu",
                                             static_cast<double>(fraction(generator)), i);
            offsets_.push_back(bytes_.size());
            bytes_.append(text, static_cast<std::size_t>(length));
            bytes_.push_back('\0');
        }
    }
    std::size_t size() const { return offsets_.size(); }
    const char* operator[](std::size_t i) const { return bytes_.data() + offsets_[i]; }

private:
    std::string bytes_;
    std::vector<std::size_t> offsets_;
};

// One pass's folder and the files created in it; all of them are removed on every way out,
// including a failed open or write halfway through the loop.
class PassFolder {
public:
    PassFolder(const std::string& parent, const NameTable& names)
        : path_(parent + "/raw-loop.XXXXXX"), names_(names) {
        if (::mkdtemp(path_.data()) == nullptr) {
            path_.clear();
            return;
        }
        fd_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    PassFolder(const PassFolder&) = delete;
    PassFolder& operator=(const PassFolder&) = delete;
    ~PassFolder() {
        if (fd_ >= 0) {
            for (std::size_t i = 0; i < created_; ++i) {
                ::unlinkat(fd_, names_[i], 0);
            }
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::rmdir(path_.c_str());
        }
    }

    bool ready() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Counts the files that exist, so that the loop records one with an increment only.
    std::size_t& created() { return created_; }

private:
    std::string path_;
    const NameTable& names_;
    int fd_ = -1;
    std::size_t created_ = 0;
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Runs one pass into `folder`; the stamps are taken at the start of every portion and after the
// last file. False, with the reason on standard error, when a file cannot be made.
bool runPass(PassFolder& folder, const NameTable& names, const std::vector<char>& content,
             std::size_t filesPortion, std::vector<Clock::time_point>& stamps) {
    const int dir = folder.fd();
    std::size_t& created = folder.created();
    std::size_t boundary = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i % filesPortion == 0) {
            stamps[boundary++] = Clock::now();
        }
        const int fd = ::openat(dir, names[i], O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) {
            std::fprintf(stderr, "openat %s: %s\n", names[i], std::strerror(errno));
            return false;
        }
        ++created;
        const bool written = writeAll(fd, content.data(), content.size());
        const int writeErrno = errno;
        // The close is part of what is measured, and its result counts.
        if (::close(fd) != 0 || !written) {
            std::fprintf(stderr, "write %s: %s\n", names[i],
                         std::strerror(written ? errno : writeErrno));
            return false;
        }
    }
    stamps[boundary] = Clock::now();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long size = 0;
    unsigned long long filesPortion = 0;
    unsigned long long portionCount = 0;
    unsigned long long passes = 0;
    if (argc != 6 || !parseCount(argv[2], size) || !parseCount(argv[3], filesPortion) ||
        !parseCount(argv[4], portionCount) || !parseCount(argv[5], passes) || filesPortion == 0 ||
        portionCount < 2 || passes == 0 || filesPortion * portionCount > 0xffffffffULL) {
        std::fprintf(stderr,
                     "usage: %s DIR SIZE FILES_PORTION PORTION_COUNT PASSES\n"
                     "  (PORTION_COUNT from 2: portion 1 is left out of the rate)\n",
                     argc > 0 ? argv[0] : "raw-loop");
        return 2;
    }

    const std::vector<char> content(static_cast<std::size_t>(size), 'A');
    std::mt19937 generator(std::random_device{}());
    NameTable names;
    std::vector<Clock::time_point> stamps(static_cast<std::size_t>(portionCount) + 1);
    double firstSeconds = 0.0;
    double restSeconds = 0.0;

    for (unsigned long long pass = 0; pass < passes; ++pass) {
        names.build(static_cast<std::size_t>(filesPortion * portionCount), generator);
        PassFolder folder(argv[1], names);
        if (!folder.ready()) {
            std::fprintf(stderr, "cannot make a pass folder in %s: %s\n", argv[1],
                         std::strerror(errno));
            return 1;
        }
        if (!runPass(folder, names, content, static_cast<std::size_t>(filesPortion), stamps)) {
            return 1;
        }
        firstSeconds += std::chrono::duration<double>(stamps[1] - stamps[0]).count();
        restSeconds += std::chrono::duration<double>(stamps[portionCount] - stamps[1]).count();
    }

    const double files = static_cast<double>(filesPortion);
    const double restPortions = static_cast<double>(passes * (portionCount - 1));
    const double restRate = restSeconds > 0.0 ? files * restPortions / restSeconds : 0.0;
    const double firstRate =
        firstSeconds > 0.0 ? files * static_cast<double>(passes) / firstSeconds : 0.0;
    std::printf("files_per_second %.1f\n", restRate);
    std::printf("first_portion_files_per_second %.1f\n", firstRate);
    return 0;
}
