// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/machine_facts.h"

#include <sys/utsname.h>

namespace tolvarin {

// Takes both facts from a single uname call; should it fail, the strings stay null and no error is
// reported.
MachineFacts probeMachine() {
    MachineFacts facts;
    struct utsname name;
    if (uname(&name) == 0) {
        facts.hostName = QString::fromUtf8(name.nodename);
        facts.kernelRelease = QString::fromUtf8(name.release);
    }
    return facts;
}

}  // namespace tolvarin
