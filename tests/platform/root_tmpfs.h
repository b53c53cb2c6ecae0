#pragma once

#include <string>

namespace tolvarin::testing {

// A 1 MiB tmpfs mounted on a folder for the time of a test, to fill a file system. Only root
// can mount: mounted() tells whether it worked.
class TinyTmpfs {
public:
    explicit TinyTmpfs(const std::string& folder);
    ~TinyTmpfs();
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
