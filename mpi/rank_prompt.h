// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/results_list.h"
#include "trap/prompt.h"

#include <QStringList>

namespace tolvarin::mpi {

// One process's message boxes: each kept, as the terminal would show it, for the report that
// rank 0 gives when the group's run fails; and shown on `shown` when there is one (rank 0's
// terminal). The other processes show nothing themselves.
class RankPrompt final : public Prompt {
public:
    explicit RankPrompt(Prompt* shown) : shown_(shown) {}

    void showMessage(const QString& text, const QString& title) override;
    void noteFailureDetail(const QString& detail) override;
    // The messages since the last call, oldest first.
    QStringList takeMessages();

private:
    Prompt* shown_;
    QStringList messages_;
};

// The results list of a process other than rank 0: rank 0 alone shows the lines.
class UnshownResults final : public ResultsListView {
public:
    void listCleared() override {}
    void lineAppended(const QString&) override {}
};

}  // namespace tolvarin::mpi
