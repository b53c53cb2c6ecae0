#include "engine/target_names.h"

#include "engine/run_tables.h"
#include "engine/run_texts.h"
#include "trap/vb_error.h"

#include <limits>
#include <new>

namespace tolvarin {

namespace {
constexpr std::size_t kEmpty = std::numeric_limits<std::size_t>::max();
}

std::size_t expectedTargetNameLength(std::size_t folderBytes) {
    return folderBytes + sizeof(texts::kTargetNameStart) - 1 + 13 + 10;
}

double targetNamesBytes(std::int32_t last, std::size_t expectedNameLength) {
    if (last < 0) return 0;
    const double entries = static_cast<double>(last) + 1.0;
    return entries * (sizeof(std::size_t) + static_cast<double>(expectedNameLength) + 1.0);
}

void TargetNames::reset(std::int32_t last, std::size_t expectedNameLength) {
    if (last < 0) throw VbError(kErrSubscriptOutOfRange);
    const double entries = static_cast<double>(last) + 1.0;
    // Free the previous pass's names first: they are discarded anyway.
    std::string().swap(arena_);
    std::vector<std::size_t>().swap(starts_);
    requireMemory(targetNamesBytes(last, expectedNameLength));
    try {
        starts_.assign(static_cast<std::size_t>(last) + 1, kEmpty);
        arena_.reserve(static_cast<std::size_t>(entries * (expectedNameLength + 1)));
        arena_.push_back('\0');  // every entry never set points here
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    } catch (const std::length_error&) {
        throw VbError(kErrOutOfMemory);
    }
}

void TargetNames::set(std::int64_t index, const std::string& name) {
    if (index < 0 || index >= size()) throw VbError(kErrSubscriptOutOfRange);
    try {
        starts_[static_cast<std::size_t>(index)] = arena_.size();
        arena_.append(name);
        arena_.push_back('\0');
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    }
}

const char* TargetNames::at(std::int64_t index) const {
    if (index < 0 || index >= size()) throw VbError(kErrSubscriptOutOfRange);
    const std::size_t start = starts_[static_cast<std::size_t>(index)];
    return arena_.data() + (start == kEmpty ? 0 : start);
}

}  // namespace tolvarin
