// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/read_back.h"

namespace tolvarin {

// The returned names are string literals, so they last for the whole program and the caller frees
// nothing.
const char* cacheDropName(CacheDrop drop) {
    switch (drop) {
        case CacheDrop::Warm:
            return "warm";
        case CacheDrop::DropCaches:
            return "drop_caches";
        case CacheDrop::Fadvise:
            return "fadvise";
    }
    // Only a value outside the enumerators gets here, for example one cast from an integer.
    return "warm";
}

const char* copyFaultName(CopyFault fault) {
    switch (fault) {
        case CopyFault::None:
            return "none";
        case CopyFault::Missing:
            return "missing";
        case CopyFault::Short:
            return "short";
        case CopyFault::Long:
            return "long";
        case CopyFault::WrongByte:
            return "wrong_byte";
        case CopyFault::Unreadable:
            return "unreadable";
    }
    // As in cacheDropName, an unlisted value falls back to the first enumerator's name.
    return "none";
}

}  // namespace tolvarin
