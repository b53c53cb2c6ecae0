#include "engine/preset_runs.h"

#include "platform/vb_error.h"

namespace tolvarin {

namespace {

const QString kSeriesPrefix = QStringLiteral("Ошибка функции Command_Test_Many №");
const QString kLargeFilePrefix = QStringLiteral("Ошибка функции Command_Test_20GB_Click №");

// A preset's own error trap. The flag is lowered here too, so that a later single run does not
// keep behaving as a run of the preset.
void presetErrorTrap(PresetHost& host, const QString& prefix, int line, bool& flag) {
    flag = false;
    try {
        throw;
    } catch (const VbError& error) {
        showErrorReport(host.prompt(), prefix, error.number(), error.description(), line);
    } catch (...) {
        showErrorReport(host.prompt(), prefix, kErrInvalidCall, vbErrorDescription(kErrInvalidCall),
                        line);
    }
}

}  // namespace

RunOutcome Command_Test_Many_Click(PresetHost& host) {
    int line = 1;
    RunOutcome last = RunOutcome::Completed;
    try {
        line = 2;
        host.modeFlags().testMany_Mode = true;
        int k = 1;
        for (const int size : kSeriesSizes) {
            line = 4 * k - 1;
            host.setText_Size(QString::number(size));
            for (int run = 0; run < kRunsPerPresetSetting; ++run) {
                line = 4 * k + run;
                last = host.clickCommand_Test_One();
            }
            ++k;
        }
        line = 43;
        host.modeFlags().testMany_Mode = false;
    } catch (...) {
        presetErrorTrap(host, kSeriesPrefix, line, host.modeFlags().testMany_Mode);
        return RunOutcome::ErrorReport;
    }
    return last;
}

RunOutcome Command_Test_20GB_Click(PresetHost& host) {
    int line = 1;
    RunOutcome last = RunOutcome::Completed;
    try {
        line = 2;
        host.modeFlags().test20GB_Mode = true;
        line = 3;
        host.setText_Files_Portion(QStringLiteral("1"));
        line = 4;
        host.setCheck_Log_Full(1);
        for (int run = 0; run < kRunsPerPresetSetting; ++run) {
            line = 5 + run;
            last = host.clickCommand_Test_One();
        }
        line = 8;
        host.modeFlags().test20GB_Mode = false;
    } catch (...) {
        presetErrorTrap(host, kLargeFilePrefix, line, host.modeFlags().test20GB_Mode);
        return RunOutcome::ErrorReport;
    }
    return last;
}

}  // namespace tolvarin
