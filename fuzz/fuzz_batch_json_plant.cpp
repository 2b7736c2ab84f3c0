// Bytes as a JSON plant and as a plant file, read by the batch tool's plant reader. Where either
// is accepted, the plant is a fixed point of conversion: its JSON and its plant file bytes, each read
// back, give that JSON and those bytes again. A crash, an exception that leaves the reader or the
// converter (a title whose JSON cannot be written, say), a hang or a sanitizer report is a fault too.
//
// Each input is written as a file in a scratch directory and read from there.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "batch/batch_plant.h"
#include "fuzz_support.h"
#include "shell/backends.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratch("brona-fuzz-json-XXXXXX");
    if (setenv("TMPDIR", scratch.c_str(), 1) != 0) std::abort();
    return 0;
}

namespace {

struct Converted {
    std::string json;  // as convert writes a .json file
    std::string pcs;   // as convert writes a .PCS file
};

// Reads the bytes as the named file; false when the reader refuses them.
bool Load(const std::string& name, const std::string& bytes, Converted& out)
{
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << bytes;
    }
    std::string message;
    Plant loaded{};
    if (!LoadPlant(name, loaded, message)) return false;
    out.json = DesignJson(loaded).dump(2) + "\n";
    out.pcs = PlantFileText(loaded);
    return true;
}

// The plant's JSON and its plant file, each read back, convert to the same two again.
void CheckFixedPoint(const Converted& first)
{
    for (const auto& [name, bytes] : {std::pair{"again.json", first.json}, std::pair{"AGAIN.PCS", first.pcs}}) {
        Converted again;
        if (!Load(name, bytes, again)) __builtin_trap();
        if (again.json != first.json) __builtin_trap();
        if (again.pcs != first.pcs) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"in.json", "IN.PCS"}) {
        EmptyScratch();
        StartInput();
        auto backend = std::make_unique<MemoryBackend>();
        UseBackend(backend.get());
        Converted first;
        if (Load(name, bytes, first)) CheckFixedPoint(first);
        EndInput();
    }
    return 0;
}
