// Arbitrary bytes as a plant file, read as main menu item 1 reads it: the file list's title, then the
// plant reader behind the editor's screen; the same bytes read by the replay of the editor's dialogue
// the program had before, by the program now and by the reader alone; and the same bytes as keys
// typed into the editor. A crash, a hang or a sanitizer report is a fault, and so is a plant accepted
// (read without error, or described at the keyboard) that does not read back from the file it saves
// to, or whose saved file, read back, saves to different bytes, and any difference between the three
// readings (error code, message, refusal, plant, screens, tones, the bytes a save writes).
//
// Each input runs in a scratch directory that holds only its files, on a memory backend: the one key
// read after the end of the keys (the listing's wait) ends the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "../tests/plant/reader_comparison.h"
#include "fuzz_support.h"
#include "plant/design_field.h"
#include "plant/editor.h"
#include "plant/file_dialogue.h"
#include "plant/listing.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "plant/plant_io.h"
#include "shell/backends.h"
#include "shell/printer.h"
#include "shell/console.h"
#include "model/error_codes.h"

#include "shell/program_plant.h"
#include "text/text.h"

using namespace brona::detail;

using namespace fuzz_support;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratch("brona-fuzz-plant-XXXXXX");
    return 0;
}

namespace {

// The plant in the record saves and reads back without error, with its counts and with every design
// value as the file holds it; the saved file is a fixed point of read and save (the record may hold
// values finer than the file's precision; the file cannot). The record is left as the read left it.
void CheckReadsBack()
{
    const Plant saved = plant;
    if (!(SavePlantFile("ONE.PCS     ") && plant.errorCode == noError)) std::abort();
    if (!ReadPlantFile("ONE.PCS     ")) std::abort();
    if (plant.errorCode != noError || plant.design.unitCount != saved.design.unitCount ||
        plant.design.towerCount != saved.design.towerCount)
        std::abort();
    for (const DesignField& field : designFields) {
        int count = field.OfTowers() ? saved.design.towerCount : saved.design.unitCount;
        for (int i = 0; i < count; ++i) {
            float filed = FiledValue(field, field.Of(saved.design.units[i], saved.design.towers[i]));
            if (field.Get(plant.design, i) != filed) std::abort();
        }
    }
    if (!(SavePlantFile("TWO.PCS     ") && plant.errorCode == noError)) std::abort();
    if (ReadAll("ONE.PCS") != ReadAll("TWO.PCS")) std::abort();
}

void ReadAsPlantFile(const uint8_t* data, size_t size)
{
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
        if (plant.errorCode == noError && plant.design.unitCount != 0) {
            CheckReadsBack();
            session.printResults = (size & 1) != 0;
            ListPlant();  // its wait finds no key: the input has ended
        }
    } catch (const InputEnded&) {
    }
    ClosePlantFile();
    UseBackend(nullptr);
}

// Up to three runs of the editor, as a user describing a plant and then changing it: the record
// carries over from run to run, with a failed run's plant discarded as the dialogue discards it.
void TypeIntoEditor(const uint8_t* data, size_t size)
{
    auto backend = std::make_unique<MemoryBackend>(std::string(reinterpret_cast<const char*>(data), size));
    UseBackend(backend.get());
    try {
        for (int run = 0; run < 3 && backend->nextKey < backend->keys.size(); ++run) {
            plant.errorCode = noError;
            EditPlant();
            if (plant.errorCode != noError) {
                plant.design.unitCount = 0;
                continue;
            }
            if (plant.design.unitCount == 0) continue;
            const Plant edited = plant;
            CheckReadsBack();
            plant = edited;
        }
    } catch (const InputEnded&) {
    }
    ClosePlantFile();
    UseBackend(nullptr);
}

// The three readings of the bytes, from the start record and again from the record the first left.
void CompareReaders(const uint8_t* data, size_t size)
{
    using namespace reader_comparison;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Plant start = plant;
    for (int run = 0; run < 2; ++run) {
        Outcome replayed, read;
        bool opened = ReplayRead(bytes, start, replayed);
        const Plant left = plant;
        opened = ProgramRead(bytes, start, read) && opened;
        if (!opened || !Differences(replayed, read, ParserRead(bytes, start)).empty()) std::abort();
        start = left;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (auto run : {ReadAsPlantFile, CompareReaders, TypeIntoEditor}) {
        EmptyScratch();
        StartInput();
        SetField(printerTarget, commandWordLength, "PRN");
        run(data, size);
    }

    EndInput();
    return 0;
}
