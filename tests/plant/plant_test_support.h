// Small helpers shared by the plant tests.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "plant/editor.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"

namespace plant_test {

// A 12-character, blank-filled plant file name.
inline std::string Name(const std::string& text)
{
    std::string name = text.substr(0, fileNameLength);
    name.resize(fileNameLength, ' ');
    return name;
}

// The example plant of the documentation as the program writes it: 18 lines, then byte 26.
inline std::string ExampleFileBytes()
{
    const char* const lines[] = {
        "EXAMPLE PLANT",
        "2 <number of units",
        "1 <number of cooling towers",
        "N <is tower 1 natural draft",
        " 1 2 0 0 0 0 <unit(s) is(are) connected to tower 1",
        "    1000     500       0       0       0       0 <design loads [MW]",
        "    1200     600       0       0       0       0 <maximum loads [MW]",
        "     2.0     2.5     0.0     0.0     0.0     0.0 <design BP(s) [in.Hg]",
        "     5.0     5.0     0.0     0.0     0.0     0.0 <maximum BP(s) [in.Hg]",
        "    8000    8200       0       0       0       0 <design condenser heatrate(s)",
        "    0.85    0.85    0.00    0.00    0.00    0.00 <design condenser cleanliness",
        "  500000  250000       0       0       0       0 <design condenser flow(s) [gpm]",
        "    70.0    70.0     0.0     0.0     0.0     0.0 <design condenser inlet temp(s)",
        "  750000       0       0       0       0       0 <design tower flow(s) [gpm]",
        "   100.0     0.0     0.0     0.0     0.0     0.0 <design tower inlet temp(s)",
        "    75.0     0.0     0.0     0.0     0.0     0.0 <design tower exit temp(s)",
        "    60.0     0.0     0.0     0.0     0.0     0.0 <design cooling tower dry-bulb",
        "    50.0     0.0     0.0     0.0     0.0     0.0 <design cooling tower wet-bulb",
    };
    std::string bytes;
    for (const char* line : lines) bytes += std::string(line) + "\r\n";
    return bytes + "\x1a";
}

// The keyboard answers that describe the example plant from the start record, up to the last value.
inline std::string ExampleAnswers()
{
    return "EXAMPLE PLANT\n2\n1\nN1 2\n"
           "1000 500\n1200 600\n2 2.5\n5 5\n8000 8200\n.85 .85\n500000 250000\n70 70\n"
           "750000\n100\n75\n60\n50\n";
}

// Lines joined with CR LF and closed with byte 26, as a plant file holds them.
inline std::string FileOf(std::initializer_list<const char*> lines, bool closed = true)
{
    std::string bytes;
    for (const char* line : lines) bytes += std::string(line) + "\r\n";
    return closed ? bytes + "\x1a" : bytes;
}


// While it lives, a regular file cannot grow past `bytes`: a write beyond fails with EFBIG. This
// makes a write fail even for root, for whom permissions are no obstacle.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Permission checks do not apply to root: tests of unreadable files and read-only directories skip.
inline bool RunningAsRoot()
{
    return geteuid() == 0;
}

}  // namespace plant_test
