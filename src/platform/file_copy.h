#pragma once

#include <memory>

#include "platform/file_system.h"

namespace tolvarin {

// One copy of `source` to `target` (created or truncated); 1 success, 0 failure. A target
// left half-written is removed.
int copyFile(const char* source, const char* target) noexcept;

// A batch of copies of `source` into the folder `folder`; see CopyBatch.
std::unique_ptr<CopyBatch> makeCopyBatch(const char* source, const char* folder);

}  // namespace tolvarin
