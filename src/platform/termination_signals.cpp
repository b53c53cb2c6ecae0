// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termination_signals.h"

#include <signal.h>
#include <unistd.h>

namespace tolvarin {

namespace {

// Set once before the handler is installed, so the handler reads them without allocating.
std::vector<std::string> filesOnSignal;
std::vector<std::string> foldersOnSignal;
void (*actionOnSignal)(int) = nullptr;

void handleTermination(int signal) {
    // unlink and rmdir are safe in a handler; the strings were made before.
    for (const std::string& file : filesOnSignal) unlink(file.c_str());
    for (const std::string& folder : foldersOnSignal) rmdir(folder.c_str());
    if (actionOnSignal) actionOnSignal(signal);
    _exit(128 + signal);
}

}  // namespace

void onTerminationSignal(std::vector<std::string> filesToRemove,
                         std::vector<std::string> foldersToRemove, void (*action)(int signal)) {
    filesOnSignal = std::move(filesToRemove);
    foldersOnSignal = std::move(foldersToRemove);
    actionOnSignal = action;
    struct sigaction handler {};
    handler.sa_handler = handleTermination;
    sigemptyset(&handler.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&handler.sa_mask, signal);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &handler, nullptr);
}

}  // namespace tolvarin
