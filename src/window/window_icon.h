// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace tolvarin {

// The window's icon: 64 by 64 pixels, 24 bits per pixel, drawn here at start-up.
QImage drawWindowIconImage();
QIcon makeWindowIcon();

}  // namespace tolvarin
