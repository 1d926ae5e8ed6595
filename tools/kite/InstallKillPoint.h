#pragma once

namespace kite::cli {

// For the pack install's kill tests: with KITE_KILL_AT_INSTALL_STEP=N in the environment, the
// process kills itself (SIGKILL) just before the Nth file operation of pack downloads, installs
// and their recovery, after writing "kite: killed at install step N (<kind>)" to stderr. Without
// it, nothing.
void armInstallKillPoint();

} // namespace kite::cli
