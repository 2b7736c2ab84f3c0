// Random key streams through the whole program on the memory backend, in a scratch directory that
// holds copies of the example plants. Every stream ends, since the end of the keys runs the exit
// sequence; a crash, a hang or a sanitizer report is a fault.
//
// Input: byte 0 chooses how the run starts and from which key test on a key is waiting (1 to 127,
// so a run holds at most 126 cases of the range of cases, stopped or not); the other bytes are the
// keys ('\n' is Enter, bytes of 128 and up are the extended keys), at most maxKeys of them so that
// a stream of solutions (a few ms each under the sanitizers) stays well inside the time-out.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "shell/backends.h"
#include "program/program.h"

using namespace brona::detail;


namespace fs = std::filesystem;
using namespace fuzz_support;

namespace {

struct ExampleFile {
    std::string name;
    std::string bytes;
};

std::vector<ExampleFile> examples;

constexpr size_t maxKeys = 1024;

// The scratch directory as every input finds it: the example plants and nothing else, since a run
// may save plants or overwrite an example.
void RestoreScratch()
{
    EmptyScratch();
    for (const ExampleFile& example : examples) {
        std::ofstream out(scratch / example.name, std::ios::binary | std::ios::trunc);
        out << example.bytes;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fs::path source = fs::path(__FILE__).parent_path().parent_path() / "examples";
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) {
        std::error_code missing;
        if (fs::is_regular_file(source / name, missing)) examples.push_back({name, ReadAll(source / name)});
    }
    MakeScratch("brona-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    RestoreScratch();
    StartInput();  // the printer (PRN) is captured

    auto backend = std::make_unique<MemoryBackend>();
    // start by reading the first or the second example plant now and then
    int start = data[0] & 3;
    if (start == 1) backend->AddKeys("11\n");
    if (start == 2) backend->AddKeys("12\n");
    // from this key test on a key is waiting: stops a range of cases part way, or after its end
    backend->keyWaitingFromCall = 1 + (data[0] >> 2) * 2;
    size_t keys = size - 1 < maxKeys ? size - 1 : maxKeys;
    backend->AddKeys(std::string(reinterpret_cast<const char*>(data + 1), keys));
    UseBackend(backend.get());

    int status = RunProgram("");
    if (status != 0 || !backend->finished) std::abort();  // the run ends only through its exit sequence

    EndInput();
    return 0;
}
