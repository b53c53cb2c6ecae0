#pragma once

#include "engine/error_report.h"

#include <QString>

namespace tolvarin {

// A message box with an OK button only: shown, and waited for until it is closed.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void showMessage(const QString& text, const QString& title = kApplicationTitle) = 0;
};

// Shows an error trap's report as a message box with the application title.
void showErrorReport(Prompt& prompt, const QString& prefix, int number, const QString& description,
                     int line);

}  // namespace tolvarin
