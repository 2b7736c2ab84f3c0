// Small helpers shared by the plant tests.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "support/file_size_limit.h"
#include "support/session.h"
#include "support/text.h"

namespace plant_test {

using namespace brona::detail;

// A 12-character, blank-filled plant file name.
inline std::string Name(const std::string& text)
{
    std::string name = text.substr(0, fileNameLength);
    name.resize(fileNameLength, ' ');
    return name;
}

// The example plant file, examples/EXAMPLE.PCS (pinned byte for byte by the plant format test).
inline std::string ExampleFileBytes()
{
    return ReadFileBytes(SourcePath("examples/EXAMPLE.PCS"));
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
    std::vector<std::string> parts(lines.begin(), lines.end());
    parts.push_back(closed ? "\x1a" : "");
    return CrLfJoin(parts);
}


using ::FileSizeLimit;

// Permission checks do not apply to root: tests of unreadable files and read-only directories skip.
inline bool RunningAsRoot()
{
    return geteuid() == 0;
}

}  // namespace plant_test
