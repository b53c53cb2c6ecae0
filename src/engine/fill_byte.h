// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/prompt.h"

#include <QString>

#include <cstdint>

namespace tolvarin {

inline const QString kFillBytePrefix = QStringLiteral("Ошибка функции byteNumber_Calculate №");

// Reads the bit pattern, most significant digit first: "1" is a one bit, any other character
// from code 48 up a zero bit. A character below 48 reports an overflow at line label 5 and the
// value accumulated so far is returned. Never throws.
std::uint8_t byteNumber_Calculate(const QString& Text_Combination, Prompt& prompt);

}  // namespace tolvarin
