#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kite::chipmunk {

namespace {

// A debug build of the library prints two lines to standard output when it initialises its
// first space. A scratch space made once, with standard output on /dev/null, takes them. The
// stdout lock is held meanwhile: other threads' writes through it wait instead of being lost.
void takeFirstSpaceBanner() {
    static std::once_flag once;
    std::call_once(once, [] {
        flockfile(stdout);
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool redirected = saved >= 0 && nowhere >= 0 && ::dup2(nowhere, STDOUT_FILENO) >= 0;
        if (redirected) {
            cpSpaceFree(cpSpaceNew());
            std::fflush(stdout);
            ::dup2(saved, STDOUT_FILENO);
        }
        if (nowhere >= 0) ::close(nowhere);
        if (saved >= 0) ::close(saved);
        funlockfile(stdout);
    });
}

} // namespace

cpSpace* spaceNew() {
    takeFirstSpaceBanner();
    return cpSpaceNew();
}

cpSpace* spaceInit(cpSpace* space) {
    takeFirstSpaceBanner();
    // The library sets up the embedded static body through setters that check its earlier state
    // (an infinite mass after a first init): start from cleared storage, as a new allocation is.
    std::memset(static_cast<void*>(space), 0, sizeof(cpSpace));
    return cpSpaceInit(space);
}

} // namespace kite::chipmunk
