// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/verify_options.h"

#include "language/user_language.h"

namespace tolvarin::frontend {

// Checks that a request to drop caches comes with something that reads the copies, then stores
// both switches. With --drop-caches alone the error text is returned and readBack keeps its
// earlier values, because it is written after the check.
std::optional<std::string> finishVerifyOptions(const OptionValues& values,
                                               const WorkloadSettings& workload,
                                               ReadBackSettings& readBack) {
    const bool verify = values.given("verify");
    const bool dropCaches = values.given("drop-caches");
    if (dropCaches && !verify && !workload.stat && !workload.read) {
        return uiText("tolvarin::cli::VerifyOptions",
                      "--drop-caches нужен --verify или фаза stat или read в --phases")
            .toStdString();
    }
    readBack.verify = verify;
    readBack.dropCaches = dropCaches;
    return std::nullopt;
}

}  // namespace tolvarin::frontend
