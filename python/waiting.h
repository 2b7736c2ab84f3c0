// Long calls of the extension run on a thread of their own while the calling thread, without the
// GIL, wakes every tenth of a second to let Python see a signal: Ctrl-C stops a case list within
// a second and leaves the interpreter as it was.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace brona_python {

// What a record sink throws once a signal has asked the work to stop.
struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

// Runs work on a thread of its own, called with the GIL held. A pending signal whose Python
// handler raises (KeyboardInterrupt) sets cancel, which work is to watch; the call then waits
// for work to end and raises that exception. Where no thread can be started, work runs here.
inline void RunWatchingSignals(const std::function<void()>& work, std::atomic<bool>& cancel)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker;
    {
        pybind11::gil_scoped_release unlocked;
        try {
            worker = std::thread(std::move(task));
        } catch (const std::system_error&) {
            work();
            return;
        }
    }
    bool raised = false;
    for (;;) {
        bool finished = false;
        {
            pybind11::gil_scoped_release unlocked;
            finished = done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
        }
        if (finished) break;
        if (!raised && PyErr_CheckSignals() != 0) {
            raised = true;
            cancel = true;
        }
    }
    {
        pybind11::gil_scoped_release unlocked;
        worker.join();
    }
    if (raised) throw pybind11::error_already_set();
    done.get();  // work's own exception, if any
}

}  // namespace brona_python
