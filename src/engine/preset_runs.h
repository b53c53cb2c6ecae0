// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"

#include <array>

namespace tolvarin {

// The series' sizes in bytes, in the order the series runs them.
inline constexpr std::array<int, 10> kSeriesSizes = {4096, 1,    4097,  512,   1024,
                                                     2048, 8192, 16384, 32768, 65536};
inline constexpr int kRunsPerPresetSetting = 3;

// What a preset drives: the window's controls and its start button.
class PresetHost {
public:
    virtual ~PresetHost() = default;
    virtual ModeFlags& modeFlags() = 0;
    virtual void setText_Size(const QString& text) = 0;
    virtual void setText_Files_Portion(const QString& text) = 0;
    virtual void setCheck_Log_Full(int value) = 0;
    // Calls the start button's handler with the controls as they now stand.
    virtual RunOutcome clickCommand_Test_One() = 0;
    virtual Prompt& prompt() = 0;
};

// The ten-size series: three runs per size. Returns the outcome of its last run. A chain goes on
// whatever became of a run, except a stopped one: the user who stopped it stopped the chain,
// which ends there with its mode flag lowered.
RunOutcome Command_Test_Many_Click(PresetHost& host);
// The large-file preset: one file per portion, detailed lines, three runs; ends at a stop too.
RunOutcome Command_Test_20GB_Click(PresetHost& host);

}  // namespace tolvarin
