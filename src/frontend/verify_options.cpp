// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/verify_options.h"

#include "frontend/option_registry.h"
#include "language/user_language.h"

#include <CLI/CLI.hpp>

namespace tolvarin::frontend {

namespace {

std::string helpOf(const char* key) {
    const OptionRow& row = optionRow(key);
    return uiText(row.context, row.help).toStdString();
}

}  // namespace

void addVerifyOptions(CLI::App& app, VerifyOptionValues& values) {
    const OptionRow& verify = optionRow("verify");
    const std::string group = uiText(verify.context, verify.group).toStdString();
    app.add_flag(verify.names, values.verify, helpOf("verify"))->group(group);
    app.add_flag(optionRow("drop-caches").names, values.dropCaches, helpOf("drop-caches"))
        ->group(group);
}

std::optional<std::string> finishVerifyOptions(const VerifyOptionValues& values,
                                               const WorkloadSettings& workload,
                                               ReadBackSettings& readBack) {
    if (values.dropCaches && !values.verify && !workload.stat && !workload.read) {
        return uiText("tolvarin::cli::VerifyOptions",
                      "--drop-caches нужен --verify или фаза stat или read в --phases")
            .toStdString();
    }
    readBack.verify = values.verify;
    readBack.dropCaches = values.dropCaches;
    return std::nullopt;
}

}  // namespace tolvarin::frontend
