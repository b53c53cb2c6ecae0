// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// `text` as a tooltip that reads as a paragraph. Qt shows a plain tooltip on one line as long as
// it fits the screen, so the long ones run across most of a wide screen. A text longer than a
// readable line (about 60 characters of the tooltip font, and never more than the screen
// allows) is set as rich text that Qt wraps at that width; a shorter one stays as it is. The
// words stay the same: only markup is added around them.
QString readableToolTip(const QString& text);

}  // namespace tolvarin
