// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

namespace tolvarin {

// What the window keeps between sessions, in the user's configuration
// ($XDG_CONFIG_HOME/tolvarin/tolvarin.conf), which Qt keeps: the chart window's size, and whether
// the runs are timed with the precise clock. Nothing else of the window outlives a session.

// Invalid when none was kept.
QSize keptChartWindowSize();
void keepChartWindowSize(const QSize& size);

// False when none was kept: a first start times in whole seconds.
bool keptPreciseClock();
void keepPreciseClock(bool precise);

}  // namespace tolvarin
