// The library against the batch tool on the example plants: plants read and converted to the same
// JSON and plant file bytes, refused changes with the same messages, broken plant files with the
// same code and message (and the line and field at fault), and the same reports and tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brona/brona.h"

#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

const char* const examples[] = {"EXAMPLE.PCS", "SIXBYSIX.PCS"};

class Api : public ::testing::Test {
protected:
    Api()
    {
        for (const char* name : examples) fs::copy_file(SourcePath(std::string("examples/") + name), name);
    }

    static brona::Plant Read(const std::string& path)
    {
        brona::Result<brona::Plant> read = brona::PlantFromFile(path);
        EXPECT_TRUE(read.ok()) << path << ": " << read.status.message;
        return read.value;
    }

    // What brona-batch writes into a file for these words.
    static std::string BatchFile(std::vector<std::string> words, const std::string& file)
    {
        fs::remove(file);
        const BatchRun run = Batch(words);
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadFileBytes(file);
    }

    TempDir dir;
};

// The error line the program shows for a code: "error code:", the code in 3 columns, the message.
std::string ErrorLine(int code, const std::string& message)
{
    char line[128];
    std::snprintf(line, sizeof line, "error code:%3d  %s", code, message.c_str());
    return line;
}

// Each example read from its file, from its bytes with LF line ends and under a lower-case name,
// and from its JSON, converts to the JSON and plant file brona-batch converts it to; the JSON reads
// back as the same plant.
TEST_F(Api, PlantsReadAndConvertAsTheBatchToolConvertsThem)
{
    for (const char* name : examples) {
        SCOPED_TRACE(name);
        const std::string json = BatchFile({"convert", name, "plant.json"}, "plant.json");
        const std::string bytes = BatchFile({"convert", name, "PLANT.PCS"}, "PLANT.PCS");
        std::string lf;
        for (char c : ReadFileBytes(name))
            if (c != '\r') lf += c;
        WriteFileBytes("lower.pcs", lf);

        const brona::Plant plant = Read(name);
        EXPECT_EQ(plant.FileName(), name);
        EXPECT_EQ(plant.Json().value, json);
        EXPECT_EQ(plant.FileBytes().value, bytes);
        EXPECT_EQ(Read("lower.pcs").FileName(), "LOWER.PCS");
        EXPECT_EQ(Read("lower.pcs").FileBytes().value, bytes);
        EXPECT_EQ(Read("plant.json").FileBytes().value, bytes);

        const brona::Result<brona::Plant> parsed = brona::PlantFromBytes(lf);
        ASSERT_TRUE(parsed.ok()) << parsed.status.message;
        EXPECT_EQ(parsed.value.FileName(), "");
        EXPECT_EQ(parsed.value.Json().value, json);
        const brona::Result<brona::Plant> fromJson = brona::PlantFromJson(json);
        ASSERT_TRUE(fromJson.ok()) << fromJson.status.message;
        EXPECT_EQ(fromJson.value.Json().value, json);
        EXPECT_EQ(fromJson.value.FileBytes().value, bytes);
    }
}

// The operating state as text, to see that a refused change leaves it as it was.
std::string OperatingState(const brona::Plant& plant)
{
    std::string text;
    auto put = [&](float x) { text.append(std::to_string(x)).append(" "); };
    const brona::Weather w = plant.CurrentWeather();
    for (float x : {w.riverTemp, w.dryBulb, w.wetBulb}) put(x);
    for (int u = 1; u <= plant.UnitCount(); ++u) {
        const brona::UnitState s = plant.Unit(u);
        for (float x : {float(s.load), s.level, s.cleanliness, s.ccwFlow, s.makeupFlow}) put(x);
    }
    for (int t = 1; t <= plant.TowerCount(); ++t) {
        const brona::TowerState s = plant.Tower(t);
        for (float x : {s.capability, s.split, s.bypass}) put(x);
    }
    return text;
}

// A value the dialog refuses is refused with the message brona-batch gives for it as --set, and
// the plant stays as it was; a number given as a double is refused as its text is.
TEST_F(Api, RefusedChangesGiveTheBatchToolsMessage)
{
    const char* const refused[][2] = {
        {"u1_load", "5000"},        {"u1_level", "1.5"},      {"u2_load", "-3"},
        {"u1_cleanliness", "0.4"},  {"u1_ccw_flow", "500"},   {"u1_makeup_flow", "600000"},
        {"t1_capability", "2"},     {"t1_split", "0.05"},     {"t1_bypass", "1.5"},
        {"river", "200"},           {"dry_bulb", "150"},      {"wet_bulb", "65"},
        {"river", "7x"},            {"river", "0x10"},        {"river", "1e999"},
    };
    brona::Plant plant = Read("EXAMPLE.PCS");
    const std::string before = OperatingState(plant);
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(std::string(key) + "=" + value);
        const BatchRun run = Batch({"solve", "--set", std::string(key) + "=" + value, "EXAMPLE.PCS"});
        EXPECT_EQ(run.status, 3);
        const brona::Status e = plant.Set(key, value);
        EXPECT_EQ(e.code, brona::ErrorCode::refusedValue);
        EXPECT_EQ(e.field, key);
        EXPECT_EQ(run.err, "brona-batch: column " + std::string(key) + ": " + e.message + "\n");
        EXPECT_EQ(OperatingState(plant), before);
        if (e.message.find("is not a number") == std::string::npos) {
            EXPECT_EQ(plant.Set(key, std::strtod(value, nullptr)).message, e.message);
        }
    }

    struct Unknown {
        const char* key;
        const char* message;
    };
    const Unknown unknown[] = {{"rivers", "no operating value \"rivers\" (did you mean river?)"},
                               {"u3_load", "the plant has 2 units"},
                               {"t2_split", "the plant has 1 tower"},
                               {"u1_split", "no operating value \"u1_split\" (did you mean t1_split?)"},
                               {"case", "no operating value \"case\""},
                               {"hours", "no operating value \"hours\""}};
    for (const Unknown& u : unknown) {
        const brona::Status e = plant.Set(u.key, 1.0);
        EXPECT_EQ(e.code, brona::ErrorCode::unknownKey) << u.key;
        EXPECT_EQ(e.message, u.message);
    }
    // a key of a million bytes is echoed cut, not whole
    EXPECT_EQ(plant.Set(std::string(1000000, 'k'), 1.0).message,
              "no operating value \"" + std::string(60, 'k') + "...\"");
    EXPECT_EQ(brona::Plant().Set("river", 75).code, brona::ErrorCode::noPlant);
    EXPECT_EQ(OperatingState(plant), before);
}

// brona-batch's --set words for these settings.
std::vector<std::string> SetWords(const std::vector<std::pair<const char*, const char*>>& sets)
{
    std::vector<std::string> words;
    for (const auto& [key, value] : sets) {
        words.push_back("--set");
        words.push_back(std::string(key) + "=" + value);
    }
    return words;
}

// The results report and the range-of-cases table of both examples in operating states that solve,
// curtail and fail are brona-batch's, byte for byte.
TEST_F(Api, ReportsAndRangeTablesAreTheBatchTools)
{
    const std::vector<std::vector<std::pair<const char*, const char*>>> settings = {
        {},
        {{"river", "75"}, {"dry_bulb", "85"}, {"wet_bulb", "72"}},
        {{"river", "99"}, {"dry_bulb", "110"}, {"wet_bulb", "95"}},
        {{"river", "120"}, {"dry_bulb", "130"}, {"wet_bulb", "120"}},
        // the air is checked as a pair: the wet bulb first, so that it never passes the dry bulb
        {{"river", "45"}, {"wet_bulb", "49.99"}, {"dry_bulb", "50"}},
        {{"u1_load", "500"}, {"u1_cleanliness", "0.6"}, {"u1_ccw_flow", "300000"}},
        {{"u1_level", "0.5"}, {"u2_load", "0"}, {"t1_bypass", "0.5"}, {"t1_split", "0.3"}},
        {{"u1_ccw_flow", "1000"}, {"u1_makeup_flow", "0"}},
        {{"u1_load", "800"}, {"t1_capability", "0.7"}},
    };
    for (const char* name : examples) {
        const brona::Plant design = Read(name);
        for (size_t i = 0; i < settings.size(); ++i) {
            SCOPED_TRACE(std::string(name) + ", setting " + std::to_string(i));
            brona::Plant plant = design;
            for (const auto& [key, value] : settings[i]) EXPECT_TRUE(plant.Set(key, value).ok()) << key;
            EXPECT_EQ(plant.Report(brona::LineSink()).code, brona::ErrorCode::notSolved);
            plant.Solve();
            std::string report;
            EXPECT_TRUE(plant.Report(brona::AppendLines(report)).ok());
            std::vector<std::string> words = {"solve", name};
            for (const std::string& w : SetWords(settings[i])) words.push_back(w);
            EXPECT_EQ(report, Batch(words).out);
            // the range from the first two and the last, as brona-batch's --set gives it
            if (i > 1 && i + 1 < settings.size()) continue;
            std::string table;
            EXPECT_TRUE(plant.RangeTable(brona::AppendLines(table)).ok());
            // the range sets the river and the air itself: brona-batch refuses them
            std::vector<std::string> rangeWords = {"range", name};
            for (const auto& [key, value] : settings[i])
                if (std::string(key) != "river" && std::string(key) != "dry_bulb" && std::string(key) != "wet_bulb")
                    rangeWords.insert(rangeWords.end(), {"--set", std::string(key) + "=" + value});
            EXPECT_EQ(table, Batch(rangeWords).out);
        }
    }
}

// A plant file or JSON plant the reader refuses gives the code and message brona-batch shows, and
// the line, field and slot at fault.
TEST_F(Api, BrokenPlantFilesGiveTheBatchToolsCodeAndMessageAndWhere)
{
    const std::string example = ReadFileBytes("EXAMPLE.PCS");
    // the example with line n (from 1) replaced
    auto withLine = [&](int n, const std::string& text) {
        std::vector<std::string> lines = Lines(example);
        lines[static_cast<size_t>(n - 1)] = text + "\r";
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\n";
        return bytes.substr(0, bytes.size() - 1);
    };
    const std::string json = BatchFile({"convert", "EXAMPLE.PCS", "example.json"}, "example.json");
    auto jsonWith = [&](const std::string& from, const std::string& to) {
        std::string text = json;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string bytes;
        brona::ErrorCode code;
        int line;
        const char* field;
        int slot;
        const char* where = "";  // as brona-batch names the place of a plant file fault
    };
    const Case cases[] = {
        {"UNITS.PCS", withLine(2, "9"), brona::ErrorCode::specificationError, 2, "unit_count", 0, "line 2 (unit_count)"},
        {"TOWERS.PCS", withLine(3, "7"), brona::ErrorCode::specificationError, 3, "tower_count", 0, "line 3 (tower_count)"},
        {"DRAFT.PCS", withLine(4, "X"), brona::ErrorCode::specificationError, 4, "draft", 1, "line 4 (draft, tower 1)"},
        {"SLOTS.PCS", withLine(5, " 7 1"), brona::ErrorCode::specificationError, 5, "unit_slots", 1, "line 5 (unit_slots, tower 1)"},
        {"LOAD.PCS", withLine(6, "3000 500"), brona::ErrorCode::specificationError, 6, "design_load_mw", 1,
         "line 6 (design_load_mw, unit 1)"},
        {"MAXLOAD.PCS", withLine(7, "1200 5000"), brona::ErrorCode::specificationError, 7, "max_load_mw", 2,
         "line 7 (max_load_mw, unit 2)"},
        {"LETTERS.PCS", withLine(6, "1000 abc"), brona::ErrorCode::readError, 6, "design_load_mw", 0, "line 6 (design_load_mw)"},
        {"EMPTY.PCS", withLine(6, ""), brona::ErrorCode::nullSpecification, 6, "design_load_mw", 0, "line 6 (design_load_mw)"},
        {"NOTITLE.PCS", withLine(1, ""), brona::ErrorCode::noPlant, 1, "title", 0, "line 1 (title)"},
        // the file ends inside line 9
        {"SHORT.PCS", example.substr(0, example.find("\r\n    8000")), brona::ErrorCode::readError, 9, "max_backpressure_inhg", 0,
         "line 9 (max_backpressure_inhg)"},
        {"load.json", jsonWith("\"design_load_mw\": 1000", "\"design_load_mw\": 3000"), brona::ErrorCode::specificationError,
         6, "design_load_mw", 1, "key design_load_mw, unit 1"},
        {"text.json", jsonWith("\"design_load_mw\": 500", "\"design_load_mw\": \"500\""), brona::ErrorCode::jsonError, 0,
         "design_load_mw", 2},
        {"bad.json", "{", brona::ErrorCode::jsonError, 0, "", 0},
        {"plant.txt", example, brona::ErrorCode::fileError, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(c.name, c.bytes);
        const brona::Result<brona::Plant> read = brona::PlantFromFile(c.name);
        EXPECT_EQ(read.status.code, c.code);
        EXPECT_EQ(read.status.line, c.line);
        EXPECT_EQ(read.status.field, c.field);
        EXPECT_EQ(read.status.slot, c.slot);
        EXPECT_EQ(read.value.UnitCount(), 0);

        const std::string at = "brona-batch: " + std::string(c.name) + ": ";
        const std::string where = *c.where ? std::string(c.where) + ": " : "";
        std::string shown = at + where + read.status.message + "\n";
        if (c.code == brona::ErrorCode::specificationError) {
            shown += at + ErrorLine(static_cast<int>(c.code), "specification error") + "\n";
        } else if (static_cast<int>(c.code) < static_cast<int>(brona::ErrorCode::fileError)) {
            shown = at + where + ErrorLine(static_cast<int>(c.code), read.status.message) + "\n";
        }
        const BatchRun run = Batch({"check", c.name});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, shown);
    }
    EXPECT_EQ(brona::PlantFromFile("NONE.PCS").status.message, "no such file");
}

// A name in another letter case finds the file as the batch tool does; where two files differ only
// in letter case neither is read, and both are named, by the library and the tool alike.
TEST_F(Api, PlantsAreFoundByLetterCaseAsTheBatchToolFindsThem)
{
    fs::create_directory("folder");
    fs::copy_file("EXAMPLE.PCS", "folder/Example.pcs");
    for (const char* name : {"example.pcs", "folder/EXAMPLE.PCS"}) {
        SCOPED_TRACE(name);
        const brona::Result<brona::Plant> read = brona::PlantFromFile(name);
        EXPECT_TRUE(read.ok()) << read.status.message;
        EXPECT_EQ(read.value.UnitCount(), 2);
        EXPECT_EQ(Batch({"check", name}).status, 0);
    }
    fs::copy_file("EXAMPLE.PCS", "folder/example.PCS");
    const brona::Result<brona::Plant> twice = brona::PlantFromFile("folder/EXAMPLE.pcs");
    EXPECT_EQ(twice.status.code, brona::ErrorCode::fileError);
    EXPECT_EQ(twice.status.message, "no such file (Example.pcs and example.PCS differ only in letter case)");
    EXPECT_EQ(Batch({"check", "folder/EXAMPLE.pcs"}).err, "brona-batch: folder/EXAMPLE.pcs: " + twice.status.message + "\n");
}

}  // namespace
