// The reference "raw loop": the least work a program can do to create COUNT small files of SIZE
// bytes one after the other from a single thread, with nothing but open + write + close per file.
// Its rate is the ceiling that tolvarin's copy loop is compared with on the same file system.
//
// Usage: tolvarin-bench-raw-loop DIR SIZE COUNT
// Prints "files_per_second <n>" on standard output.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

bool parseCount(const char* text, unsigned long long& value) {
    if (text == nullptr || *text == '\0' || *text == '-') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Owns the scratch folder and every file created in it, so that they go away on every way out,
// including a failed open or write halfway through the loop.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        for (size_t i = 0; i < created_ && i < names_.size(); ++i) {
            ::unlink(names_[i].c_str());
        }
        ::rmdir(path_.c_str());
    }

    const std::string& path() const { return path_; }
    std::vector<std::string>& names() { return names_; }
    // Counts the files that exist, so that the loop records one with an increment only.
    size_t& created() { return created_; }

private:
    std::string path_;
    std::vector<std::string> names_;
    size_t created_ = 0;
};

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // The close is part of what is measured, and its result counts: it is done here, not left
    // to the destructor.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Names of the same form and length as tolvarin's copies: "File.tmp", a random single-precision
// fraction with up to 7 significant digits, then the copy's number. The directory lookups of the
// file system then cost the same as in the measured program.
void buildNames(const std::string& folder, unsigned long long count,
                std::vector<std::string>& names) {
    std::mt19937 generator(std::random_device{}());
    std::uniform_real_distribution<float> fraction(0.0F, 1.0F);
    names.reserve(count);
    char text[32];
    for (unsigned long long i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(fraction(generator)));
        names.push_back(folder + "/File.tmp" + text + std::to_string(i));
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long size = 0;
    unsigned long long count = 0;
    if (argc != 4 || !parseCount(argv[2], size) || !parseCount(argv[3], count) || count == 0) {
        std::fprintf(stderr, "usage: %s DIR SIZE COUNT\n", argc > 0 ? argv[0] : "raw-loop");
        return 2;
    }

    std::string pattern = std::string(argv[1]) + "/raw-loop.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot create a folder in %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    ScratchFolder folder(pattern);
    const std::vector<std::string>& paths = folder.names();
    buildNames(folder.path(), count, folder.names());
    const std::vector<char> content(static_cast<size_t>(size), 'A');
    size_t& created = folder.created();

    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
        FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
        if (file.get() < 0) {
            std::fprintf(stderr, "open %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        ++created;
        if (!writeAll(file.get(), content.data(), content.size()) || file.close() != 0) {
            std::fprintf(stderr, "write %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    const auto stop = std::chrono::steady_clock::now();

    const double seconds = std::chrono::duration<double>(stop - start).count();
    const double rate = seconds > 0.0 ? static_cast<double>(count) / seconds : 0.0;
    std::printf("files_per_second %.1f\n", rate);
    return 0;
}
