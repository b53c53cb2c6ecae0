// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tolvarin {

// The system's single-byte code page is Windows-1251, as on a Russian desktop. It is used
// for the log file's contents and for the fill-byte pattern; file names stay UTF-8.
// A character the code page lacks becomes '?', the code page's replacement character.
std::string toSingleByteCodePage(const QString& text);
QString fromSingleByteCodePage(std::string_view bytes);

}  // namespace tolvarin
