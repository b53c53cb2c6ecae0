// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tolvarin {

// True when standard error is a terminal, where a progress line may be redrawn in place.
bool standardErrorIsTerminal();

// A reader that goes away (`tolvarin-cli | head`) must not kill a run half-way, leaving its
// copies and source file behind: writes to a closed pipe fail instead of raising SIGPIPE.
void ignoreBrokenPipe();

// Started with standard input, output or error closed, the program's first files would get
// descriptors 0 to 2, and result lines meant for standard output would land in them. Opens
// /dev/null on every one of the three that is closed; call it before anything else opens a file.
void openClosedStandardStreams();

// Flushes standard output and tells whether everything written to it so far reached it: 0 when
// it did, else the errno of the failure (ENOSPC on a full device, EPIPE when the reader left).
int flushStandardOutput();

// Writes a whole text to standard output after what is buffered there, in as many writes as it
// takes: 0 when all of it went out, else the errno of the failure. A text longer than the
// stream's buffer would otherwise fail half-way inside the stream, where its errno is lost.
int writeStandardOutput(const std::string& text);

}  // namespace tolvarin
