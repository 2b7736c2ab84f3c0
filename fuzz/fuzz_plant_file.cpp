// Arbitrary bytes as a plant file, read as main menu item 1 reads it: the file list's title, then the
// editor answering from the file. A crash, a hang or a sanitizer report is a fault, and so is a plant
// that reads without error but whose saved file, read back, saves to different bytes.
//
// Each input runs in a scratch directory that holds only its file, on a memory backend without keys:
// the one key read (the listing's wait) runs the exit sequence, which ends the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "plant/editor.h"
#include "plant/file_dialogue.h"
#include "plant/listing.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "shell/backends.h"
#include "shell/printer.h"
#include "shell/console.h"

#include "shell/text.h"

using namespace fuzz_support;

namespace {

// The editor on a plant file, as DefinePlant runs it once the file is chosen. False when the file
// would not open.
bool ReadPlant(const char* name)
{
    if (OpenPlantFile(name, -1) != 0) return false;
    plant.readingFile = true;
    plant.errorCode = 0;
    EditPlant();
    plant.readingFile = false;
    ClosePlantFile();
    return true;
}

bool SavePlantAs(const char* name)
{
    int status = OpenPlantFile(name, 0);
    if (status == 0) status = WritePlantDescription();
    if (status == 0) status = EndPlantFileOutput();
    ClosePlantFile();
    return status == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratch("brona-fuzz-plant-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EmptyScratch();
    StartInput();
    SetField(printerTarget, 12, "PRN");
    {
        std::ofstream out("FUZZ.PCS", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto backend = std::make_unique<MemoryBackend>();
    UseBackend(backend.get());

    try {
        int count = 0;
        ListPlantFiles(count);  // reads the file's first line as its title
        if (count != 1) std::abort();
        if (!ReadPlant("FUZZ.PCS    ")) std::abort();
        if (plant.errorCode == 0 && plant.unitCount != 0) {
            // what reads without error saves, and its saved file is a fixed point of read and save
            // (a first read may hold values finer than the file's precision; the second cannot)
            ResetOperationsToDesign();
            if (!SavePlantAs("ONE.PCS     ")) std::abort();
            if (!ReadPlant("ONE.PCS     ")) std::abort();
            if (plant.errorCode == 0 && plant.unitCount != 0) {
                if (!SavePlantAs("TWO.PCS     ")) std::abort();
                if (ReadAll("ONE.PCS") != ReadAll("TWO.PCS")) std::abort();
                plant.printResults = (size & 1) != 0;
                ListPlant();  // its wait finds no key and runs the exit sequence
            }
        }
    } catch (const InputEnded&) {
    }

    ClosePlantFile();
    EndInput();
    return 0;
}
