// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/preset_runs.h"

#include "trap/error_trap.h"

namespace tolvarin {

namespace {

const QString kSeriesPrefix = QStringLiteral("Ошибка функции Command_Test_Many №");
const QString kLargeFilePrefix = QStringLiteral("Ошибка функции Command_Test_20GB_Click №");

}  // namespace

RunOutcome Command_Test_Many_Click(PresetHost& host) {
    int line = 1;
    RunOutcome last = RunOutcome::Completed;
    const bool ended = runTrapped(host.prompt(), kSeriesPrefix, line, [&] {
        line = 2;
        host.modeFlags().testMany_Mode = true;
        int k = 1;
        for (const int size : kSeriesSizes) {
            line = 4 * k - 1;
            host.setText_Size(QString::number(size));
            for (int run = 0; run < kRunsPerPresetSetting && last != RunOutcome::Stopped; ++run) {
                line = 4 * k + run;
                last = host.clickCommand_Test_One();
            }
            if (last == RunOutcome::Stopped) break;
            ++k;
        }
        line = 43;
        host.modeFlags().testMany_Mode = false;
    });
    if (ended) return last;
    // The flag is lowered after the trap too, so that a later single run does not keep
    // behaving as a run of the preset.
    host.modeFlags().testMany_Mode = false;
    return RunOutcome::ErrorReport;
}

RunOutcome Command_Test_20GB_Click(PresetHost& host) {
    int line = 1;
    RunOutcome last = RunOutcome::Completed;
    const bool ended = runTrapped(host.prompt(), kLargeFilePrefix, line, [&] {
        line = 2;
        host.modeFlags().test20GB_Mode = true;
        line = 3;
        host.setText_Files_Portion(QStringLiteral("1"));
        line = 4;
        host.setCheck_Log_Full(1);
        for (int run = 0; run < kRunsPerPresetSetting && last != RunOutcome::Stopped; ++run) {
            line = 5 + run;
            last = host.clickCommand_Test_One();
        }
        line = 8;
        host.modeFlags().test20GB_Mode = false;
    });
    if (ended) return last;
    // The flag is lowered after the trap too, so that a later single run does not keep
    // behaving as a run of the preset.
    host.modeFlags().test20GB_Mode = false;
    return RunOutcome::ErrorReport;
}

}  // namespace tolvarin
