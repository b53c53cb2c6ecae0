// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin {

// One portion of a pass as the copies take it: files first..end-1, the boundary stamped before
// its first copy, and the boundary stamped when the pass ends with it. The numbers are those
// the portion lines write: a file's index over the files per portion.
struct PlannedPortion {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int32_t startBoundary = 0;
    double startNumber = 0;
    std::int32_t endBoundary = 0;
    double endNumber = 0;
};

// A pass's files cut into portions exactly where the single copy loop stamps: before every
// file whose index the files per portion (as a whole number) divides, and once after the last.
struct PassPlan {
    std::vector<PlannedPortion> portions;
    std::int64_t files = 0;
};

// Throws VbError with `line` at the step the single copy loop would fail at: 5 (line 71) when
// the files per portion round to 0, 6 on an overflow, 9 (line 72) for a boundary past the table
// of stamps, whose last boundary is `lastBoundary`.
PassPlan planPass(double filesPerPortion, double filesPerPass, std::int32_t lastBoundary,
                  int& line);

// What planPass makes of a pass, its files and portions, without making it; none where planPass
// would fail.
struct PassSize {
    std::int64_t files = 0;
    std::int64_t portions = 0;
};
std::optional<PassSize> passSize(double filesPerPortion, double filesPerPass);

// The files first..end-1 of a portion that one of several writers copies: consecutive shares,
// as even as whole files allow.
struct FileRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};
inline FileRange writerShare(const PlannedPortion& portion, int writer, int writers) {
    const std::int64_t length = portion.end - portion.first;
    return {portion.first + length * writer / writers,
            portion.first + length * (writer + 1) / writers};
}

// The most files a writer claims at once. A claim is one compare-and-swap on a counter of its
// own cache line, some 0.1 µs against 10 µs or more a copy, so 8 files a claim cost nothing
// measurable; a writer that the scheduler holds back or puts beside another thread holds at
// most 8 files that the others cannot take, instead of a large part of the portion that the
// portion then waits for.
inline constexpr std::int64_t kMostFilesAClaim = 8;

// The files a writer claims at once from the `remaining` files of a portion that `writers`
// writers share: half an even share of what is left, at most kMostFilesAClaim and at least
// one, so that the last files spread over all writers. One writer takes them all.
inline std::int64_t chunkToClaim(std::int64_t remaining, int writers) {
    if (writers <= 1) return remaining;
    const std::int64_t chunk = remaining / (2 * static_cast<std::int64_t>(writers));
    return chunk > kMostFilesAClaim ? kMostFilesAClaim : chunk > 0 ? chunk : 1;
}

// The copies one writer makes in a whole pass by even shares, which writers that claim their
// files make on average.
std::int64_t writerFiles(const PassPlan& plan, int writer, int writers);
// The folders `files` copies take at `filesPerDir` a folder (at least one a writer).
std::int64_t foldersFor(std::int64_t files, std::int64_t filesPerDir);

// Numbered folder names ("Поток1", "Поток2" ...) in one buffer, built before the copies so that
// the copies take them without formatting anything.
class FolderNames {
public:
    void build(const char* stem, std::int64_t count);
    // The bytes that build() takes for `count` names of `stem`.
    static double bytesFor(const char* stem, std::int64_t count);
    // Name `index` (0-based) reads stem followed by index + 1.
    const char* at(std::int64_t index) const {
        return bytes_.data() + starts_[static_cast<std::size_t>(index)];
    }
    std::int64_t size() const { return static_cast<std::int64_t>(starts_.size()); }

private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
};

}  // namespace tolvarin
