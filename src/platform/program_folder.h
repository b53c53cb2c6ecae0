#pragma once

#include <QString>

namespace tolvarin {

// The folder of the running executable, without a trailing separator.
QString executableFolder();

}  // namespace tolvarin
