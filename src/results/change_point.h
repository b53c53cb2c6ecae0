// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

namespace tolvarin {

// Where a pass's medium gave way: a card whose fast cache fills writes quickly for a while and
// then, for the rest of the pass, at a fraction of that rate.
//
// The rule, over one pass's portions (portion 1 first):
// - Each portion's rate is its files over its seconds. Portion 1 is left out, as the run's
//   analysis leaves it out: it holds the start-up of the pass (the first directory entries, the
//   source file still in the page cache being read) and says little about the medium. A portion
//   that holds no file ends the portions looked at: a time limit ended the pass before it. A
//   portion whose seconds are not above 0 (a whole-second clock that did not turn while it ran)
//   has no rate to speak of: it is left out of every median and cannot count as slow.
// - Portion c (2 and up) is where the rate fell when at least `minimumBefore` portions with a
//   rate lie between portion 2 and it, at least `minimumAfter` portions follow from it on, and
//   every portion from c to the last one looked at has a rate below `share` times the median rate
//   of the portions before c. The first such portion is the change point. So a dip that recovers
//   before the pass ends is none: the portions after it climb back above the share.
// - The rate before is that median; the rate after the median of the rates from c on; the files
//   before are those of every portion before c, portion 1 included, since they were written on
//   the medium too.
// - The steady state, after the storage industry's rule of a measurement window whose values
//   stay close to their mean: the last `steadyWindow` portions looked at all have a rate and each
//   lies within `steadyTolerance` of their mean. It is told whether or not the rate fell.
struct ChangePointRule {
    double share = 0.5;
    int minimumBefore = 2;
    int minimumAfter = 3;
    int steadyWindow = 5;
    double steadyTolerance = 0.10;
};

struct PassChange {
    bool found = false;
    int portion = 0;  // 2 and up: the first slow portion
    double filesBefore = 0;
    double rateBefore = 0;  // files per second
    double rateAfter = 0;
    bool steady = false;
    std::optional<double> steadyRate;  // the mean of the steady window, when steady
};

// `seconds` and `files` hold the pass's portions, portion 1 first; a portion missing from `files`
// holds none.
PassChange changePointOf(const std::vector<double>& seconds, const std::vector<double>& files,
                         const ChangePointRule& rule = {});

// The passes of a run being drawn whose rate fell, each with its 0-based pass, from the portions'
// seconds as a portion feed stamps them, every portion of `filesPerPortion` files.
struct FallenPass {
    int pass = 0;
    PassChange change;
};
std::vector<FallenPass> fallenPasses(const std::vector<std::vector<double>>& passSeconds,
                                     double filesPerPortion);

}  // namespace tolvarin
