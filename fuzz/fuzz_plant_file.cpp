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
#include "plant/file_dialogue.h"
#include "plant/listing.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_io.h"
#include "shell/backends.h"
#include "shell/printer.h"
#include "shell/console.h"
#include "shell/error_messages.h"

#include "shell/text.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratch("brona-fuzz-plant-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EmptyScratch();
    StartInput();
    SetField(printerTarget, commandWordLength, "PRN");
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
        if (!ReadPlantFile("FUZZ.PCS    ")) std::abort();
        if (plant.errorCode == 0 && plant.unitCount != 0) {
            // what reads without error saves, and its saved file is a fixed point of read and save
            // (a first read may hold values finer than the file's precision; the second cannot)
            if (!(SavePlantFile("ONE.PCS     ") && plant.errorCode == noError)) std::abort();
            if (!ReadPlantFile("ONE.PCS     ")) std::abort();
            if (plant.errorCode == 0 && plant.unitCount != 0) {
                if (!(SavePlantFile("TWO.PCS     ") && plant.errorCode == noError)) std::abort();
                if (ReadAll("ONE.PCS") != ReadAll("TWO.PCS")) std::abort();
                plant.printResults = (size & 1) != 0;
                ListPlant();  // its wait finds no key: the input has ended
            }
        }
    } catch (const InputEnded&) {
    }

    ClosePlantFile();
    EndInput();
    return 0;
}
