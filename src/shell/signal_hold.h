// Holding the signals that end the run (Ctrl-C, SIGTERM, SIGHUP) while a change that their
// handler reads is half made: a held signal is delivered when the last hold ends.
#pragma once

#include <signal.h>

namespace brona::detail {

inline sigset_t EndSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Holds the signals for its life; holds nest.
class EndSignalsHeld {
public:
    EndSignalsHeld()
    {
        sigset_t set = EndSignalSet();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace brona::detail
