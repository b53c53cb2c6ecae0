// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fill_byte.h"

#include "platform/code_page.h"
#include "trap/error_trap.h"
#include "trap/vb_error.h"

#include <string>

namespace tolvarin {

// Sums the weights of the one digits from the right inside the error trap, with `result` and
// `line` outside the body so that both survive a failure: "101" adds 1, then 4, and gives 5.
std::uint8_t byteNumber_Calculate(const QString& Text_Combination, Prompt& prompt) {
    int line = 0;
    int result = 0;
    runTrapped(prompt, kFillBytePrefix, line, [&] {
        line = 3;
        const std::string bytes = toSingleByteCodePage(Text_Combination);
        const int n = static_cast<int>(bytes.size());
        line = 4;
        for (int i = n - 1; i >= 0; --i) {
            line = 5;
            const int digit = static_cast<unsigned char>(bytes[i]) - 48;
            if (digit < 0) throw VbError(kErrOverflow);
            line = 6;
            if (digit == 1) {
                const int weightPosition = n - 1 - i;
                // Only a one digit is checked, so zeros beyond the eighth place are accepted:
                // "000000001" gives 1, while "100000000" overflows.
                if (weightPosition >= 8) throw VbError(kErrOverflow);
                const int sum = result + (1 << weightPosition);
                if (sum > 255) throw VbError(kErrOverflow);
                result = sum;
            }
            line = 7;
        }
    });
    return static_cast<std::uint8_t>(result);
}

}  // namespace tolvarin
