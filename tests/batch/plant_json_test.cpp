// Plants converted between .PCS and .json by the batch tool: the conversion is a fixed point for
// every plant it reads, titles read in JSON as the program shows them, and a JSON plant that a plant
// file cannot hold is refused with the field named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/batch_run.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

class PlantJson : public ::testing::Test {
protected:
    PlantJson() { fs::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS"); }

    // The example plant's bytes with the one text in them replaced.
    static std::string Changed(const std::string& from, const std::string& to)
    {
        std::string bytes = ReadFileBytes("EXAMPLE.PCS");
        const size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << from << " is not unique";
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        return bytes;
    }

    // The example plant as the JSON that convert writes for it.
    static json ExampleJson()
    {
        EXPECT_EQ(Batch({"convert", "EXAMPLE.PCS", "example.json", "--force"}).status, 0);
        return json::parse(ReadFileBytes("example.json"));
    }

    TempDir dir;
};

// Each plant differs from the example in one slot beyond the unit or tower count (which the file
// holds and the editor never reads) or in its title. Before, one drifted on every conversion, some
// wrote JSON that read back differently or not at all, and a title with bytes from 128 up read as
// other characters than the program shows.
TEST_F(PlantJson, ConvertIsAFixedPointForEveryPlantItReads)
{
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        std::string json;  // in the JSON, when not empty
    };
    const Case cases[] = {
        {"negative_spare_heat_rate_drifted_by_one", "    8200       0", "    8200      -5",
         "\"design_heat_rate_btu_per_kwh\": -5"},
        {"spare_flow_of_minus_a_half", "  250000       0", "  250000    -2.5", "\"design_ccw_flow_gpm\": -2,"},
        {"spare_cleanliness_with_more_decimals", "    0.85    0.00", "    0.85   0.857", "\"design_cleanliness\": 0.86"},
        // trailing NULs and blanks: the program's plant file drops them, and so does the JSON, so
        // that either form reads back as the other
        {"title_with_trailing_nul_bytes", "EXAMPLE PLANT\r", std::string("EXAMPLE PLANT\0\0\r", 16),
         "\"title\": \"EXAMPLE PLANT\","},
        {"title_with_trailing_blanks", "EXAMPLE PLANT\r", "EXAMPLE PLANT   \r", "\"title\": \"EXAMPLE PLANT\","},
        {"title_with_code_page_bytes", "EXAMPLE PLANT\r", "EXAMPLE PLANT \x82\x01\xFF\r",
         "\"title\": \"EXAMPLE PLANT \xC3\xA9\xE2\x98\xBA\xC2\xA0\","},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes("P0.PCS", Changed(c.from, c.to));
        // the plant file the batch tool writes from the plant, then each way twice
        const char* const steps[][2] = {{"P0.PCS", "WRITTEN.PCS"}, {"P0.PCS", "first.json"}, {"first.json", "FIRST.PCS"},
                                        {"FIRST.PCS", "second.json"}, {"second.json", "SECOND.PCS"}};
        bool converted = true;
        for (const auto& step : steps) {
            const BatchRun run = Batch({"convert", step[0], step[1], "--force"});
            EXPECT_EQ(run.status, 0) << run.err;
            converted = converted && run.status == 0;
        }
        if (!converted) continue;
        EXPECT_EQ(ReadFileBytes("FIRST.PCS"), ReadFileBytes("WRITTEN.PCS"));
        EXPECT_EQ(ReadFileBytes("SECOND.PCS"), ReadFileBytes("FIRST.PCS"));
        EXPECT_EQ(ReadFileBytes("second.json"), ReadFileBytes("first.json"));
        EXPECT_NE(ReadFileBytes("first.json").find(c.json), std::string::npos) << ReadFileBytes("first.json");
    }
}

// A slot beyond the unit or tower count that the program's number reader cannot read, or whose
// value the file would not give back, is refused by its line, key and slot. Before, check took each
// and convert wrote it as 0 (or a load as 32767).
TEST_F(PlantJson, SpareSlotsTheFileCannotKeepAreRefused)
{
    struct Case {
        const char* name;
        std::string from, to;
        std::string message;  // after "brona-batch: P0.PCS: "
    };
    const std::string notRead = "\nbrona-batch: P0.PCS: error code:  1  read error or incorrect syntax\n";
    const std::string notKept = "\nbrona-batch: P0.PCS: error code:  8  specification error\n";
    const Case cases[] = {
        {"load_past_16_bits_as_its_own_token", "    1000     500       0", "    1000     500 123456789",
         "line 6 (design_load_mw, unit 3): a slot beyond the plant's units holds 123456789, which a plant file does "
         "not keep" + notKept},
        {"not_a_number", "    1000     500       0", "    1000     500     nan",
         "line 6 (design_load_mw, unit 3): a slot beyond the plant's units holds nan, which is not a number" + notRead},
        {"infinity", "    8200       0", "    8200     inf",
         "line 10 (design_heat_rate_btu_per_kwh, unit 3): a slot beyond the plant's units holds inf, which is not a "
         "number" + notRead},
        {"hex", "  250000       0", "  250000    0x10",
         "line 12 (design_ccw_flow_gpm, unit 3): a slot beyond the plant's units holds 0x10, which is not a number" +
             notRead},
        {"backpressure_past_its_columns", "     2.5     0.0", "     2.5    1E30",
         "line 8 (design_backpressure_inhg, unit 3): a slot beyond the plant's units holds 1E30, which a plant file "
         "does not keep" + notKept},
        {"cleanliness_filling_its_columns", "    0.85    0.00", "    0.85   40000",
         "line 11 (design_cleanliness, unit 3): a slot beyond the plant's units holds 40000, which a plant file does "
         "not keep" + notKept},
        {"tower_inlet_filling_its_columns", "   100.0     0.0", "   100.0  -32768",
         "line 15 (design_hot_temp_f, tower 2): a slot beyond the plant's towers holds -32768, which a plant file "
         "does not keep" + notKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes("P0.PCS", Changed(c.from, c.to));
        for (const char* command : {"check", "convert"}) {
            std::vector<std::string> words = {command, "P0.PCS"};
            if (std::string(command) == "convert") words.push_back("P1.json");
            const BatchRun run = Batch(words);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "brona-batch: P0.PCS: " + c.message);
        }
        EXPECT_FALSE(fs::exists("P1.json"));
    }
}

// A JSON title is read as the program shows it: each character stands for the code page 437 byte
// whose glyph it is; U+0000 to U+007F stand for themselves (so control bytes may be escaped).
TEST_F(PlantJson, JsonTitlesReadAsTheProgramShowsThem)
{
    std::string longTitle = "\"\\u00e9";  // 61 characters: é, nine full blocks and 51 digits
    for (int i = 0; i < 9; ++i) longTitle += "\xE2\x96\x88";
    for (int i = 0; i < 51; ++i) longTitle += static_cast<char>('0' + i % 10);
    longTitle += '"';
    struct Case {
        std::string title;    // JSON text
        std::string bytes;    // the title line of the plant file, or empty when refused
        const char* message;  // when refused
    };
    const Case cases[] = {
        {"\"CAF\xC3\x89 \xE2\x98\xBA \xE2\x96\x88\"", "CAF\x90 \x01 \xDB", ""},
        {"\"TAB\\tAND\\u0001 \\u00a0\"", "TAB\tAND\x01 \xFF", ""},
        {"\"NUL\\u0000KEPT\"", std::string("NUL\0KEPT", 8), ""},
        {"\"C1 \\u0085\"", "", "\"title\" holds U+0085, which is no code page 437 character"},
        {"\"LINE\\rEND\"", "", "\"title\" holds U+000D, which a plant file's title line cannot hold"},
        {"\"NOTE \xE2\x99\xAA\"", "", "\"title\" holds U+266A, which a plant file's title line cannot hold"},
        {"\"FILE END \xE2\x86\x92\"", "", "\"title\" holds U+2192, which a plant file's title line cannot hold"},
        {longTitle, "", "\"title\" is longer than 60 characters"},
    };
    const std::string example = ReadFileBytes("EXAMPLE.PCS");
    const std::string text = ExampleJson().dump(2);
    const std::string exampleTitle = "\"EXAMPLE PLANT\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string plant = text;
        plant.replace(plant.find(exampleTitle), exampleTitle.size(), c.title);
        WriteFileBytes("titled.json", plant);
        fs::remove("TITLED.PCS");
        const BatchRun run = Batch({"convert", "titled.json", "TITLED.PCS"});
        if (c.bytes.empty()) {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find(std::string("titled.json: ") + c.message), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists("TITLED.PCS"));
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFileBytes("TITLED.PCS"), c.bytes + example.substr(example.find('\r')));
    }
}

// Bad JSON plants end with a message and status 2, and nothing is written.
TEST_F(PlantJson, BadJsonPlantsAreRefusedWithTheFieldNamed)
{
    const json example = ExampleJson();
    json keptUnit = example["units"][1];
    json largeKept = example;
    keptUnit["design_load_mw"] = 40000;  // past the 16 bits the file's loads have
    largeKept["kept_unit_slots"] = json::array({keptUnit});
    json keptTower = example;
    keptTower["kept_tower_slots"] = json::array({example["towers"][0]});
    keptTower["kept_tower_slots"][0].erase("draft");
    keptTower["kept_tower_slots"][0].erase("unit_slots");
    keptTower["towers"] = json::array();
    json filling = example;
    filling["units"][0]["design_cleanliness"] = 12345.6;  // "12345.60" fills the 8 columns
    json text = example;
    text["units"][0]["design_load_mw"] = "1000";
    const std::string exampleText = example.dump();
    const std::string title = "\"EXAMPLE PLANT\"";
    auto withTitle = [&](const std::string& raw) {
        std::string plant = exampleText;
        return plant.replace(plant.find(title), title.size(), raw);
    };
    struct Case {
        const char* name;
        std::string plant;
        std::string message;
    };
    const Case cases[] = {
        {"kept_value_the_file_cannot_keep", largeKept.dump(),
         "kept unit slot 3: \"design_load_mw\" does not fit a plant file"},
        {"kept_towers_without_towers", keptTower.dump(), "\"kept_tower_slots\" needs at least one tower"},
        {"value_filling_its_columns", filling.dump(), "unit 1: \"design_cleanliness\" does not fit a plant file"},
        {"value_as_text", text.dump(), "unit 1: \"design_load_mw\" must be a number"},
        {"title_as_number", withTitle("60"), "\"title\" must be a text"},
        {"title_not_utf8", withTitle("\"EXAMPLE \xFF\""), "not valid JSON"},
        {"infinite_value", withTitle("\"X\", \"units\": [{\"design_load_mw\": 1e999}]"), "not valid JSON"},
        {"nan_value", withTitle("\"X\", \"units\": [{\"design_load_mw\": NaN}]"), "not valid JSON"},
        {"deep_nesting", std::string(100000, '[') + std::string(100000, ']'),
         "the text nests deeper than 16 levels (line 1); a plant has four"},
        {"nesting_past_the_stack_in_the_title", withTitle(std::string(200000, '[') + std::string(200000, ']')),
         "\"title\" nests deeper than 16 levels (line 1); a plant has four"},
        {"unclosed_nesting_on_a_later_line", withTitle("\"X\",\n\"units\": " + std::string(17, '{')),
         "\"units\" nests deeper than 16 levels (line 2); a plant has four"},
        {"seventeen_levels_in_a_tower", withTitle(std::string("\"X\", \"towers\": [{\"unit_slots\": [") +
                                                        std::string(13, '[') + std::string(14, ']') + "}]"),
         "\"towers\" nests deeper than 16 levels (line 1); a plant has four"},
        {"sixteen_levels_parsed_as_ever", withTitle(std::string(15, '[') + std::string(15, ']')),
         "\"title\" must be a text"},
        {"a_long_key_cut_in_the_message", "{\"" + std::string(100000, 'k') + "\": " + std::string(17, '[') + "}",
         "\"" + std::string(60, 'k') + "...\" nests deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes("bad.json", c.plant);
        fs::remove("BAD.PCS");
        const BatchRun run = Batch({"convert", "bad.json", "BAD.PCS"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("bad.json: " + c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("BAD.PCS"));
    }
    // every command reads a plant through the same reader; before, 200,000 brackets crashed each
    WriteFileBytes("deep.json", withTitle(std::string(200000, '[') + std::string(200000, ']')));
    WriteFileBytes("cases.csv", "river\n70\n");
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"check", "deep.json"}, {"solve", "deep.json"}, {"cases", "deep.json", "cases.csv"}, {"range", "deep.json"}}) {
        SCOPED_TRACE(words[0]);
        const BatchRun run = Batch(words);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "brona-batch: deep.json: \"title\" nests deeper than 16 levels (line 1); a plant has four\n");
    }
}

// A JSON value is checked as given, with its own field's message, then kept as the plant file keeps
// it. Before, each was rounded to the file's decimals first: 0.994 passed as 0.99, and a hot water
// temperature of 140.04 passed as 140.0 and was blamed on the cold water.
TEST_F(PlantJson, ValuesAreCheckedAsGivenThenKeptAsTheFileKeepsThem)
{
    const json example = ExampleJson();
    struct Case {
        const char* name;
        const char* list;
        const char* key;
        double value;
        std::string outcome;  // the refusal, or the value line of the plant file converted
    };
    const Case cases[] = {
        {"cleanliness_above_its_range", "units", "design_cleanliness", 0.994,
         "unit 1 cleanliness out of range (try .50 to .99)"},
        {"hot_water_above_its_range", "towers", "design_hot_temp_f", 140.04, "tower 1 Th out of range (try 45 to 140)"},
        {"cleanliness_with_more_decimals", "units", "design_cleanliness", 0.854,
         "    0.85    0.85    0.00    0.00    0.00    0.00 <design condenser cleanliness"},
        {"hot_water_rounded_up", "towers", "design_hot_temp_f", 99.96,
         "   100.0     0.0     0.0     0.0     0.0     0.0 <design tower inlet temp(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json plant = example;
        plant[c.list][0][c.key] = c.value;
        WriteFileBytes("given.json", plant.dump());
        fs::remove("GIVEN.PCS");
        const BatchRun run = Batch({"convert", "given.json", "GIVEN.PCS"});
        if (c.outcome.find(" out of range") != std::string::npos) {
            EXPECT_EQ(run.status, 2);
            // named by its key and slot
            const std::string where = std::string("key ") + c.key + (std::string(c.list) == "units" ? ", unit 1: " : ", tower 1: ");
            EXPECT_EQ(run.err, "brona-batch: given.json: " + where + c.outcome +
                                   "\nbrona-batch: given.json: error code:  8  specification error\n");
            EXPECT_FALSE(fs::exists("GIVEN.PCS"));
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(ReadFileBytes("GIVEN.PCS").find(c.outcome + "\r\n"), std::string::npos);
        }
    }
}

}  // namespace
