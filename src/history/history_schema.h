// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

namespace tolvarin {

// The steps that bring the history's schema from one version to the next: step i takes a
// database of version i to version i + 1. A later version only appends a step.
const std::vector<QStringList>& historyMigrations();

}  // namespace tolvarin
