// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "engine/preset_runs.h"

#include <functional>

namespace tolvarin::frontend {

// The exit code a run's outcome gives.
int exitCodeOf(RunOutcome outcome);

// A preset's controls on the command line: the options' settings, changed as the preset writes
// them. Each press of the start button is `click`, given the settings and flags as they stand.
class CliPresetHost final : public PresetHost {
public:
    using Click = std::function<RunOutcome(const RunSettings&, const ModeFlags&)>;

    CliPresetHost(RunSettings settings, Prompt& prompt, Click click)
        : settings_(std::move(settings)), prompt_(prompt), click_(std::move(click)) {}

    ModeFlags& modeFlags() override { return flags_; }
    void setText_Size(const QString& text) override { settings_.Text_Size = text; }
    void setText_Files_Portion(const QString& text) override {
        settings_.Text_Files_Portion = text;
    }
    void setCheck_Log_Full(int value) override { settings_.Check_Log_Full = value; }
    RunOutcome clickCommand_Test_One() override;
    // A chain goes on after a failed run, so its exit code is the worst of its runs: a script
    // must not take a series with a failed middle run for a clean one.
    int worstExitCode() const { return worstExitCode_; }
    Prompt& prompt() override { return prompt_; }

private:
    RunSettings settings_;
    ModeFlags flags_;
    Prompt& prompt_;
    Click click_;
    int worstExitCode_ = 0;
};

}  // namespace tolvarin::frontend
