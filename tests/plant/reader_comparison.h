// Reading the same plant file bytes three ways from the same record: the replay the program had
// (replay_reader.h), the program's reading now (the reader of bytes behind the editor's screen) and
// the reader of bytes alone; and what must agree among them. Header only, for the plant tests and
// the fuzz target. Each reading writes READ.PCS in the current directory.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/error_codes.h"
#include "plant/plant_format.h"
#include "plant/plant_io.h"
#include "plant/plant_reader.h"
#include "record/plant.h"
#include "text/error_line.h"
#include "replay_reader.h"
#include "shell/backends.h"
#include "shell/console.h"

namespace reader_comparison {

using namespace brona::detail;

template <typename T>
void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The bytes of every field of the plant a reading sets or leaves: title, counts, every field of the
// six units and six towers, the weather. Not errorCode or fileName, nor the session's answer fields
// (rewritten before each use) or the run's flags. Reals as their bits, so
// a NaN equals itself and -0 differs from 0.
inline std::string PlantStateBytes(const Plant& p)
{
    std::string out(p.design.title, titleLength);
    Append(out, p.design.unitCount);
    Append(out, p.design.towerCount);
    for (int i = 0; i < maxUnits; ++i) {
        const UnitDesign& d = p.design.units[i];
        const UnitOperation& o = p.operation.units[i];
        const UnitResult& r = p.results.units[i];
        for (int16_t field : {d.designLoad, d.maxLoad, d.towerLinks, o.load, r.resultLoad}) Append(out, field);
        for (float field : {d.designBackpressure, d.maxBackpressure, d.designHeatRate, d.designCleanliness, d.designFlow,
                            d.designInletTemp, o.level, o.cleanliness, o.ccwFlow, o.makeupFlow, r.resultLevel,
                            r.backpressure, r.heatRate, r.inletTemp, r.exitTemp})
            Append(out, field);
    }
    for (int t = 0; t < maxTowers; ++t) {
        const TowerDesign& d = p.design.towers[t];
        const TowerOperation& o = p.operation.towers[t];
        const TowerResult& r = p.results.towers[t];
        Append(out, d.draft);
        out.append(reinterpret_cast<const char*>(d.units), sizeof d.units);
        for (float field : {d.designFlow, d.designHotTemp, d.designColdTemp, d.designDryBulb, d.designWetBulb,
                            o.capability, o.split, o.bypass, r.flow, r.inletTemp, r.exitTemp, r.basinTemp})
            Append(out, field);
    }
    Append(out, p.operation.riverTemp);
    Append(out, p.operation.dryBulb);
    Append(out, p.operation.wetBulb);
    return out;
}

// The memory backend, keeping every screen the console presents (a tone presents the screen
// first), so that two readings are seen to show the same frames in the same order.
class RecordingBackend : public MemoryBackend {
public:
    void Present(const Screen& shown, PresentReason reason) override
    {
        std::string frame(reinterpret_cast<const char*>(shown.cells), sizeof shown.cells);
        Append(frame, shown.row);
        Append(frame, shown.column);
        frames.push_back(frame);
        MemoryBackend::Present(shown, reason);
    }
    std::vector<std::string> frames;
};

struct Outcome {
    int16_t code = 0;
    std::string state;       // PlantStateBytes
    std::string refusal;     // code 8: the screen text the message ends, or the reader's refusal
    std::vector<std::string> frames;  // the screens shown, the last one at the end of the reading
    int tones = 0;
    std::string fileName;
    std::string defaultLine;
    std::string saved;       // replay and parser, code 0: the bytes a save of the plant writes
    PlantFileStatus status;  // the reader alone
};

// A new file each time: shortening a written file makes some file systems write it out at once.
inline void WriteBytes(const char* path, const std::string& bytes)
{
    std::remove(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The two screen lines above the cursor as one text, without its trailing blanks: a refusal ends it
// (behind the echo of a line whose echo ended without a line end, or wrapped onto the second line).
inline std::string LinesAboveCursor()
{
    std::string text;
    for (int row = screen.row - 2; row < screen.row; ++row)
        if (row >= 0) text.append(reinterpret_cast<const char*>(screen.cells[row]), screenColumns);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads the bytes as the program reads a chosen file (replay: as it did before), from the record
// start, on a console of its own; false when the file could not be opened.
template <typename ReadFile>
bool ReadAsProgram(const std::string& bytes, const Plant& start, ReadFile readFile, Outcome& outcome)
{
    WriteBytes("READ.PCS", bytes);
    ResetConsole();
    RecordingBackend backend;
    UseBackend(&backend);
    plant = start;
    bool opened = readFile("READ.PCS");
    outcome.frames = backend.frames;
    outcome.frames.push_back(std::string(reinterpret_cast<const char*>(screen.cells), sizeof screen.cells));
    Append(outcome.frames.back(), screen.row);
    Append(outcome.frames.back(), screen.column);
    outcome.tones = backend.tones;
    UseBackend(nullptr);
    outcome.code = plant.errorCode;
    outcome.state = PlantStateBytes(plant);
    if (plant.errorCode == specificationError) outcome.refusal = LinesAboveCursor();
    outcome.fileName.assign(plant.fileName, fileNameLength);
    outcome.defaultLine.assign(session.defaultLine, lineLength);
    return opened;
}

// The replay, and for a plant read the bytes its writer composes for a save.
inline bool ReplayRead(const std::string& bytes, const Plant& start, Outcome& outcome)
{
    bool opened = ReadAsProgram(bytes, start, replay::ReadPlantFile, outcome);
    if (plant.errorCode == noError) outcome.saved = replay::SavedBytes();
    return opened;
}

inline bool ProgramRead(const std::string& bytes, const Plant& start, Outcome& outcome)
{
    return ReadAsProgram(bytes, start, brona::detail::ReadPlantFile, outcome);
}

inline Outcome ParserRead(const std::string& bytes, const Plant& start)
{
    Outcome outcome;
    Plant p = start;
    outcome.status = ReadPlant(bytes, p);
    outcome.code = ProgramCode(outcome.status);
    outcome.state = PlantStateBytes(p);
    outcome.refusal = PlantRefusal(outcome.status);
    if (outcome.code == noError) outcome.saved = PlantFileBytes(p.design);
    return outcome;
}

// What differs between the replay's outcome and the program's and the parser's, or "" when nothing
// does: error code, refusal and the plant; for the program also every screen shown, the tones, the
// file name and the default line left; for the parser the message, where it says the fault is, and
// what the writer makes of the plant read.
inline std::string Differences(const Outcome& replay, const Outcome& program, const Outcome& parser)
{
    std::string found;
    auto differ = [&](bool same, const char* what) {
        if (!same) found += std::string(found.empty() ? "" : ", ") + what;
    };
    differ(program.code == replay.code, "program: error code");
    differ(program.state == replay.state, "program: plant");
    differ(program.frames == replay.frames, "program: screens");
    differ(program.tones == replay.tones, "program: tones");
    differ(program.fileName == replay.fileName, "program: file name");
    differ(program.defaultLine == replay.defaultLine, "program: default line");
    differ(program.refusal == replay.refusal, "program: refusal");
    differ(parser.code == replay.code, "parser: error code");
    differ(parser.status.message ==
               (replay.code == 0 ? std::string() : !parser.refusal.empty() ? parser.refusal : ErrorMessageText(replay.code)),
           "parser: message");
    differ(parser.code == specificationError ? !parser.refusal.empty() && EndsWith(replay.refusal, parser.refusal)
                                             : parser.refusal.empty(),
           "parser: refusal");
    differ(parser.state == replay.state, "parser: plant");
    differ(parser.saved == replay.saved, "parser: saved bytes");
    differ(parser.code == 0 ? parser.status.line == 0 && parser.status.field.empty()
                            : parser.status.line >= 1 && parser.status.line <= maxPlantFileLines &&
                                  !parser.status.field.empty(),
           "parser: where");
    return found;
}

// The program's plant saved by the program now and by the replay's writer; true when both files
// hold the same bytes (the record is left as it was).
inline bool SavesAlike(std::string& saved)
{
    const Plant kept = plant;
    bool written = brona::detail::SavePlantFile("NEW.PCS") && plant.errorCode == noError;
    plant = kept;
    written = replay::SavePlantFile("OLD.PCS") && plant.errorCode == noError && written;
    plant = kept;
    std::ifstream a("NEW.PCS", std::ios::binary), b("OLD.PCS", std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>());
    std::string old(std::istreambuf_iterator<char>(b), {});
    std::remove("NEW.PCS");
    std::remove("OLD.PCS");
    return written && saved == old;
}

}  // namespace reader_comparison
