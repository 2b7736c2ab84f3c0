// The progress bar of a case list on standard error, where that is a terminal.
#pragma once

#include <cstddef>

namespace brona::detail {

// Cases done and their rate; with a case list in a file, the share of it read and the time left.
class Progress {
public:
    explicit Progress(bool wanted);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // fraction: of the case list read so far, negative when unknown (a pipe)
    void Update(size_t done, double fraction);

private:
    double start_;
    double last_ = 0;
    bool shown_;
};

}  // namespace brona::detail
