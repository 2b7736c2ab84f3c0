// Bytes as a JSON plant and as a plant file, read by the batch tool's plant reader. Where either
// is accepted, the plant is a fixed point of conversion: its JSON and its plant file bytes, each read
// back, give that JSON and those bytes again. A crash, an exception that leaves the reader or the
// converter (a title whose JSON cannot be written, say), a hang or a sanitizer report is a fault too.
//
// Each input is written as a file in a scratch directory and read from there. An input that holds
// runs (byte 0xFE, a 16-bit count n and a byte: the byte (n + 1) * 16 times) is read expanded as
// well, so that short inputs reach 100,000 levels of brackets and plants past the 1 MB a file may
// have; the expanded text is also read as text handed over, as the library and Python take it.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "batch/batch_plant.h"
#include "plant/plant_json.h"
#include "fuzz_support.h"
#include "shell/backends.h"

using namespace brona::detail;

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
    Plant loaded{};
    if (!LoadPlant(name, loaded).ok()) return false;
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

constexpr unsigned char runMark = 0xFE;
constexpr size_t largestExpansion = 8 << 20;  // bytes, so that an input is read in well under a second

// The input with its runs expanded; the input itself when it holds none.
std::string Expanded(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != runMark || i + 3 >= bytes.size()) {
            out += bytes[i];
            continue;
        }
        const size_t n = (static_cast<size_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                          static_cast<unsigned char>(bytes[i + 2])) + 1;
        out.append(std::min(n * 16, largestExpansion - std::min(largestExpansion, out.size())), bytes[i + 3]);
        i += 3;
    }
    return out;
}

void ReadAsFiles(const std::string& bytes)
{
    for (const char* name : {"in.json", "IN.PCS"}) {
        EmptyScratch();
        StartInput();
        auto backend = std::make_unique<MemoryBackend>();
        UseBackend(backend.get());
        Converted first;
        if (Load(name, bytes, first)) CheckFixedPoint(first);
        EndInput();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAsFiles(bytes);
    const std::string expanded = Expanded(bytes);
    if (expanded == bytes) return 0;
    ReadAsFiles(expanded);
    // a text of any length read as the library reads it: a plant read converts back to itself
    const PlantLoad load = ReadJsonPlant(expanded);
    if (load.ok() && !ReadJsonPlant(PlantJsonText(load.value.design)).ok()) __builtin_trap();
    return 0;
}
