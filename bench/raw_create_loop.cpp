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
// With THREADS, as many loops run at once, free: each in a folder of its own with names of its
// own, started together, never waiting for another at a portion's end. FILES_PORTION is then a
// thread's files a portion, and "fsync" adds an fsync before every close. The rate is fs_mark's
// rule: every thread's files of portions 2 and up over the mean of the threads' own times for
// them; the wall rate is every file over the time from the common start to the last thread's
// end.
//
// Usage: tolvarin-bench-raw-loop DIR SIZE FILES_PORTION PORTION_COUNT PASSES [THREADS [fsync]]
// Prints on standard output:
//   files_per_second <FILES_PORTION / mean time of portions 2..PORTION_COUNT over all passes,
//                     times THREADS>
//   first_portion_files_per_second <the same for portion 1, for comparison>
//   wall_files_per_second <with THREADS only: as said above>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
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
             std::size_t filesPortion, bool sync, std::vector<Clock::time_point>& stamps) {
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
        const bool synced = written && (!sync || ::fsync(fd) == 0);
        const int writeErrno = errno;
        // The close is part of what is measured, and its result counts.
        if (::close(fd) != 0 || !synced) {
            const char* call = !written ? "write" : !synced ? "fsync" : "close";
            std::fprintf(stderr, "%s %s: %s\n", call, names[i],
                         std::strerror(synced ? errno : writeErrno));
            return false;
        }
    }
    stamps[boundary] = Clock::now();
    return true;
}

// One thread's loop over all passes, each pass in a fresh folder of its own; its seconds of
// portion 1 and of the others, summed over the passes.
struct LoopShare {
    double firstSeconds = 0.0;
    double restSeconds = 0.0;
    Clock::time_point end;
    bool ok = false;
};

// Holds the threads until every one has come: before the first pass, so that they start
// together, and after each pass, so that no thread's removal of its files runs beside another's
// copies. The first opening is the common start.
class Gate {
public:
    explicit Gate(std::size_t count) : count_(count), waiting_(count) {}
    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::size_t generation = generation_;
        if (--waiting_ == 0) {
            if (generation_ == 0) start_ = Clock::now();
            waiting_ = count_;
            ++generation_;
            wake_.notify_all();
            return;
        }
        wake_.wait(lock, [this, generation] { return generation_ != generation; });
    }
    Clock::time_point start() const { return start_; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::size_t count_;
    std::size_t waiting_;
    std::size_t generation_ = 0;
    Clock::time_point start_;
};

struct LoopJob {
    const char* parent;
    std::vector<char> content;
    std::size_t filesPortion;
    std::size_t portionCount;
    unsigned long long passes;
    bool sync;
};

void runLoop(const LoopJob& job, Gate& gate, LoopShare& share) {
    std::mt19937 generator(std::random_device{}());
    NameTable names;
    std::vector<Clock::time_point> stamps(job.portionCount + 1);
    for (unsigned long long pass = 0; pass < job.passes; ++pass) {
        names.build(job.filesPortion * job.portionCount, generator);
        PassFolder folder(job.parent, names);
        if (pass == 0) gate.arriveAndWait();
        const bool ran = folder.ready() &&
                         runPass(folder, names, job.content, job.filesPortion, job.sync, stamps);
        if (!folder.ready()) {
            std::fprintf(stderr, "cannot make a pass folder in %s: %s\n", job.parent,
                         std::strerror(errno));
        }
        // A thread that failed still comes to every gate, so that the others are not held.
        gate.arriveAndWait();
        if (!ran) {
            for (++pass; pass < job.passes; ++pass) gate.arriveAndWait();
            return;
        }
        share.firstSeconds += std::chrono::duration<double>(stamps[1] - stamps[0]).count();
        share.restSeconds +=
            std::chrono::duration<double>(stamps[job.portionCount] - stamps[1]).count();
        share.end = stamps[job.portionCount];
    }
    share.ok = true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long size = 0;
    unsigned long long filesPortion = 0;
    unsigned long long portionCount = 0;
    unsigned long long passes = 0;
    unsigned long long threads = 1;
    const bool sync = argc == 8 && std::strcmp(argv[7], "fsync") == 0;
    if (argc < 6 || argc > 8 || !parseCount(argv[2], size) || !parseCount(argv[3], filesPortion) ||
        !parseCount(argv[4], portionCount) || !parseCount(argv[5], passes) ||
        (argc >= 7 && !parseCount(argv[6], threads)) || (argc == 8 && !sync) || filesPortion == 0 ||
        portionCount < 2 || passes == 0 || threads == 0 || threads > 1024 ||
        filesPortion * portionCount > 0xffffffffULL) {
        std::fprintf(stderr,
                     "usage: %s DIR SIZE FILES_PORTION PORTION_COUNT PASSES [THREADS [fsync]]\n"
                     "  (PORTION_COUNT from 2: portion 1 is left out of the rate)\n",
                     argc > 0 ? argv[0] : "raw-loop");
        return 2;
    }

    const LoopJob job{argv[1],
                      std::vector<char>(static_cast<std::size_t>(size), 'A'),
                      static_cast<std::size_t>(filesPortion),
                      static_cast<std::size_t>(portionCount),
                      passes,
                      sync};
    std::vector<LoopShare> shares(static_cast<std::size_t>(threads));
    Gate gate(shares.size());
    if (threads == 1) {
        runLoop(job, gate, shares.front());
    } else {
        std::vector<std::thread> loops;
        loops.reserve(shares.size());
        for (LoopShare& share : shares) {
            loops.emplace_back([&job, &gate, &share] { runLoop(job, gate, share); });
        }
        for (std::thread& loop : loops) loop.join();
    }

    double firstSeconds = 0.0;
    double restSeconds = 0.0;
    Clock::time_point last = gate.start();
    for (const LoopShare& share : shares) {
        if (!share.ok) return 1;
        firstSeconds += share.firstSeconds;
        restSeconds += share.restSeconds;
        last = std::max(last, share.end);
    }
    // Over the mean thread's seconds: a thread's files times the threads, as fs_mark counts.
    const double count = static_cast<double>(threads);
    const double files = static_cast<double>(filesPortion) * count * count;
    const double restPortions = static_cast<double>(passes * (portionCount - 1));
    const double restRate = restSeconds > 0.0 ? files * restPortions / restSeconds : 0.0;
    const double firstRate =
        firstSeconds > 0.0 ? files * static_cast<double>(passes) / firstSeconds : 0.0;
    std::printf("files_per_second %.1f\n", restRate);
    std::printf("first_portion_files_per_second %.1f\n", firstRate);
    if (argc >= 7) {
        const double wall = std::chrono::duration<double>(last - gate.start()).count();
        const double all = static_cast<double>(filesPortion * portionCount * passes) * count;
        std::printf("wall_files_per_second %.1f\n", wall > 0.0 ? all / wall : 0.0);
    }
    return 0;
}
