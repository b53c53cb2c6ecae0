// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/error_report.h"

#include <QString>

namespace tolvarin {

// A message box with an OK button only: shown, and waited for until it is closed.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void showMessage(const QString& text, const QString& title = kApplicationTitle) = 0;
    // What the operating system said about the failure an error report is about to show
    // ("openat: No such file or directory"). Only diagnostic channels show it; the report
    // itself stays as the user knows it.
    virtual void noteFailureDetail(const QString& detail) { (void)detail; }
};

// Shows an error trap's report as a message box with the application title.
void showErrorReport(Prompt& prompt, const QString& prefix, int number, const QString& description,
                     int line);

}  // namespace tolvarin
