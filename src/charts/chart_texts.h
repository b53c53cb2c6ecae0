// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The chart's texts, as the user reads them: written in Russian, in the language in use.
namespace tolvarin::chart_texts {

QString windowTitle();
QString axisPortion();
QString axisSeconds();
QString axisFilesPerSecond();
QString pass();  // "%1": the pass's number
QString average();
QString tolerated();  // "%1": the tolerated difference in seconds
QString warned();
QString overlayTitle();
QString noRun();
QString runInChain();  // "%1": the run's label, "%2": its number among those sharing it

// The chart window's controls.
QString quantityLabel();
QString quantitySeconds();
QString quantityFilesPerSecond();
QString saveImage();
QString saveDialogTitle();
QString saveFilters();
QString saveFailed();  // "%1": what went wrong

}  // namespace tolvarin::chart_texts
