// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace tolvarin {

// A batch of copies of `source` into the folder `folder`; see CopyBatch.
std::unique_ptr<CopyBatch> makeCopyBatch(const char* source, const char* folder);

}  // namespace tolvarin
