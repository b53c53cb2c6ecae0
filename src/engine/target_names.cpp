// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/target_names.h"

#include "engine/run_tables.h"
#include "engine/run_texts.h"
#include "trap/vb_error.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>

namespace tolvarin {

namespace {

// Builds the names of a pass's copies and stores them packed in one buffer. TargetNameWriter makes
// a name and gives the longest length possible, from which reset() checks and reserves the memory;
// set() then appends names, and at() hands out pointers into the buffer. A table has no entries
// before its first reset(), so set() and at() throw until then.
constexpr std::size_t kEmpty = std::numeric_limits<std::size_t>::max();
constexpr std::string_view kNameStart(texts::kTargetNameStart);

// Starts at 1 so that 0 counts as one digit; 12345 is divided four times and gives 5.
std::size_t decimalDigits(std::int64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

TargetNameWriter::TargetNameWriter(const QLocale& locale) : fractions_(locale) {
    // An int64 index takes at most 20 characters, so 24 leaves room for it.
    name_.reserve(kNameStart.size() + fractions_.longestFraction() + 24);
}

std::string_view TargetNameWriter::name(float fraction, std::int64_t index) {
    name_.assign(kNameStart);
    fractions_.append(fraction, name_);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    name_.append(digits, end);
    return name_;
}

std::size_t TargetNameWriter::longestName(std::int32_t last) const {
    return kNameStart.size() + fractions_.longestFraction() + decimalDigits(std::max(last, 0));
}

double targetNamesBytes(std::int32_t last, std::size_t longestName) {
    if (last < 0) return 0;
    const double entries = static_cast<double>(last) + 1.0;
    // With 8-byte offsets, last = 9 and longestName = 30 give 10 * (8 + 30 + 1) = 390 bytes; the 1
    // is the closing NUL.
    return entries * (sizeof(std::size_t) + static_cast<double>(longestName) + 1.0);
}

void TargetNames::reset(std::int32_t last, std::size_t longestName) {
    if (last < 0) throw VbError(kErrSubscriptOutOfRange);
    const double entries = static_cast<double>(last) + 1.0;
    // Free the previous pass's names first: they are discarded anyway.
    entries_ = 0;
    // Swapping gives the memory back, where clear() would keep it and leave less for the new
    // table.
    std::string().swap(names_);
    std::vector<std::size_t>().swap(starts_);
    requireMemory(targetNamesBytes(last, longestName));
    try {
        // Reserved, not filled: an entry past the last one stored reads as never set.
        starts_.reserve(static_cast<std::size_t>(last) + 1);
        names_.reserve(static_cast<std::size_t>(entries * static_cast<double>(longestName + 1)));
        names_.push_back('\0');  // every entry never set points here
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    } catch (const std::length_error&) {
        throw VbError(kErrOutOfMemory);
    }
    // Set last, so a reset() that throws leaves a table without entries.
    entries_ = std::int64_t{last} + 1;
}

void TargetNames::set(std::int64_t index, std::string_view name) {
    if (index < 0 || index >= size()) throw VbError(kErrSubscriptOutOfRange);
    try {
        const auto entry = static_cast<std::size_t>(index);
        // Within the reserved room: no entry past the last moves the table.
        if (entry >= starts_.size()) starts_.resize(entry + 1, kEmpty);
        starts_[entry] = names_.size();
        names_.append(name);
        names_.push_back('\0');
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    } catch (const std::length_error&) {
        throw VbError(kErrOutOfMemory);
    }
}

// The pointer leads into names_, so it ends with the next reset() or with a set() that moves the
// buffer.
const char* TargetNames::at(std::int64_t index) const {
    if (index < 0 || index >= size()) throw VbError(kErrSubscriptOutOfRange);
    if (index >= named()) return names_.data();
    const std::size_t start = starts_[static_cast<std::size_t>(index)];
    return names_.data() + (start == kEmpty ? 0 : start);
}

}  // namespace tolvarin
