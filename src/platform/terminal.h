#pragma once

namespace tolvarin {

// True when standard error is a terminal, where a progress line may be redrawn in place.
bool standardErrorIsTerminal();

// A reader that goes away (`tolvarin-cli | head`) must not kill a run half-way, leaving its
// copies and source file behind: writes to a closed pipe fail instead of raising SIGPIPE.
void ignoreBrokenPipe();

}  // namespace tolvarin
