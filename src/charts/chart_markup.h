// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// Qt Charts lays out every text of its legend and its title as HTML, whatever it holds, so that
// a drive named "<b>x</b>" would show as a bold "x" and one holding an <img> tag as a picture.
// The markup that shows `text` as it is, every character and every space of it. A text that HTML
// would show as it is anyway (no markup characters, no white space but single spaces between
// words) is returned unchanged.
QString chartMarkup(const QString& text);

// What a legend entry or a title given as `markup` shows, as plain text.
QString shownText(const QString& markup);

}  // namespace tolvarin
