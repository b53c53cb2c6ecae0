// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tolvarin::frontend {

// What a run's result document says of where the rate fell for good, as one sentence in the
// language in use: "Скорость упала с 9 800 до 2 100 файлов/с после 120 000 файлов", from the first
// pass where it fell, with that pass and how many fell when the run had more than one. Empty
// when no pass's rate fell.
std::optional<QString> changePointSentence(const QJsonObject& run);

}  // namespace tolvarin::frontend
