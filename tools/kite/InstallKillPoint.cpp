/*
 * Counts the file operations reported through FolderSwitch's step hook and ends the process when
 * the count reaches the number taken from the environment.
 */
#include "InstallKillPoint.h"

#include "update/FolderSwitch.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kite::cli {

namespace {

long s_killAt = 0;
std::atomic<long> s_steps{0};

void countStep(const char* step) {
    // The atomic increment gives each call its own number, so just one call can match even with
    // several threads.
    if (++s_steps != s_killAt) return;
    char text[160];
    const int length =
        std::snprintf(text, sizeof text, "kite: killed at install step %ld (%s)\n", s_killAt, step);
    if (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, static_cast<size_t>(length));
        (void)written;
    }
    ::raise(SIGKILL);
}

} // namespace

void armInstallKillPoint() {
    const char* value = std::getenv("KITE_KILL_AT_INSTALL_STEP");
    if (!value || !*value) return;
    s_killAt = std::strtol(value, nullptr, 10);
    if (s_killAt > 0) extension::FolderSwitch::setStepHook(&countStep);
}

} // namespace kite::cli
