// The reader of plant file bytes, as the program now reads a file and on its own, against the
// dialogue replay it replaced, and the writer against the replay's writer: on every file of
// examples/, every seed of the plant file fuzz target and thousands of plant files made from them,
// valid and broken, each read from the start record or from the record the previous file left (whose
// values a failed reading keeps). Error code and message, refusal, plant, every screen shown, tones,
// and the bytes a save writes must all agree (reader_comparison.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plant/design_field.h"
#include "plant/design_rules.h"
#include "plant/plant_format.h"
#include "plant/plant_reader.h"
#include "reader_comparison.h"
#include "record/plant.h"
#include "text/text.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

using namespace reader_comparison;
namespace fs = std::filesystem;

// The bytes with every byte outside printable ASCII as \xNN, for a failure message.
std::string Shown(const std::string& bytes)
{
    std::string out;
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= ' ' && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// Plant files made from others: digits changed, numbers put out of range (or just inside, or nudged),
// counts, kinds and connection lists made inconsistent, lines dropped, emptied, doubled or swapped,
// line ends made LF or CR alone, the file cut short, junk bytes put in, lines made longer than 80
// characters.
class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    std::string Mutate(std::string bytes)
    {
        for (int n = Pick(1, 3); n > 0; --n) bytes = MutateOnce(bytes);
        return bytes;
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    std::mt19937& Random() { return random_; }

private:
    // A number as a file or a hand might hold it: a bound, just past or just inside one, an odd form.
    std::string Number()
    {
        static const char* const special[] = {
            "0", "-1", "24", "25", "2500", "2501", "1E38", "1E39", "99999", "0.49", ".5", "0.99", "0.995",
            "1", "5", "5.05", "9", "9.05", "6999", "15000", "15000.5", "34.9", "35", "140", "140.04", "1e5",
            "7", "6", "6.5", "-0.4", "0.4", ".", "-", "2*3", "3*0", "abc", "", "1,,2", "0.850.90", "1D2"};
        if (Pick(0, 2) == 0) return special[Pick(0, static_cast<int>(std::size(special)) - 1)];
        char text[40];
        double scale = std::pow(10.0, Pick(0, 6));
        std::snprintf(text, sizeof text, "%.*f", Pick(0, 3), Uniform(-0.1, 1.5) * scale);
        return text;
    }

    std::string MutateOnce(const std::string& bytes)
    {
        std::vector<std::string> lines = CrLfSplit(bytes);
        auto line = [&]() -> std::string& { return lines[static_cast<size_t>(Pick(0, static_cast<int>(lines.size()) - 1))]; };
        switch (Pick(0, 13)) {
        case 0: {  // a digit changed
            std::string out = bytes;
            std::vector<size_t> digits;
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] >= '0' && out[i] <= '9') digits.push_back(i);
            if (digits.empty()) return out;
            out[digits[static_cast<size_t>(Pick(0, static_cast<int>(digits.size()) - 1))]] = "0123456789-."[Pick(0, 11)];
            return out;
        }
        case 1:
        case 2: {  // one number of a line replaced
            std::string& l = line();
            size_t label = std::min(l.find('<'), l.size());
            std::vector<std::string> fields;
            std::string field;
            for (size_t i = 0; i < label; ++i) {
                if (l[i] == ' ') {
                    if (!field.empty()) fields.push_back(field);
                    field.clear();
                } else {
                    field += l[i];
                }
            }
            if (!field.empty()) fields.push_back(field);
            if (fields.empty()) fields.push_back("");
            fields[static_cast<size_t>(Pick(0, static_cast<int>(fields.size()) - 1))] = Number();
            std::string composed;
            for (const std::string& f : fields) composed += "  " + f;
            l = composed + " " + l.substr(label);
            break;
        }
        case 3:  // a line dropped or emptied
            if (Pick(0, 1))
                line().clear();
            else if (lines.size() > 1)
                lines.erase(lines.begin() + Pick(0, static_cast<int>(lines.size()) - 2));
            break;
        case 4: {  // a line doubled, or two swapped
            size_t i = static_cast<size_t>(Pick(0, static_cast<int>(lines.size()) - 1));
            if (Pick(0, 1))
                lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
            else
                std::swap(lines[i], line());
            break;
        }
        case 5:  // a count
            if (lines.size() > 3) lines[static_cast<size_t>(Pick(1, 2))] = std::to_string(Pick(-1, 7)) + " <count";
            break;
        case 6: {  // a tower's kind or connection list
            size_t i = static_cast<size_t>(Pick(3, 14));
            if (i >= lines.size()) break;
            if (Pick(0, 1)) {
                lines[i] = std::string(1, "MNmnX _<"[Pick(0, 7)]) + lines[i].substr(std::min<size_t>(1, lines[i].size()));
            } else {
                std::string slots;
                for (int s = 0; s < 6; ++s) slots += " " + std::to_string(Pick(-1, 7));
                lines[i] = slots;
            }
            break;
        }
        case 7: {  // line ends: LF alone or CR alone, everywhere or at one line
            std::string end = Pick(0, 1) ? "\n" : "\r";
            if (Pick(0, 1)) {
                std::string out;
                for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? end : "");
                return out;
            }
            size_t i = static_cast<size_t>(Pick(0, static_cast<int>(lines.size()) - 1));
            if (i + 1 < lines.size()) {
                lines[i] += end + lines[i + 1];
                lines.erase(lines.begin() + static_cast<long>(i) + 1);
            }
            break;
        }
        case 8:  // cut short, or without its byte 26
            if (Pick(0, 2) == 0 && !bytes.empty() && bytes.back() == '\x1a') return bytes.substr(0, bytes.size() - 1);
            return bytes.substr(0, static_cast<size_t>(Pick(0, static_cast<int>(bytes.size()))));
        case 9:
        case 10: {  // junk bytes
            static const unsigned char special[] = {0, 26, 13, 10, '_', '<', ',', '*', ' ', '9', 0xFF, 0x80, '\t'};
            std::string out = bytes;
            size_t at = static_cast<size_t>(Pick(0, static_cast<int>(out.size())));
            std::string junk;
            for (int n = Pick(1, 5); n > 0; --n)
                junk += static_cast<char>(Pick(0, 1) ? special[Pick(0, static_cast<int>(std::size(special)) - 1)] : Pick(0, 255));
            return out.insert(at, junk);
        }
        case 11: {  // a line longer than 80 characters: what lies beyond column 80 is dropped
            std::string& l = line();
            l += std::string(static_cast<size_t>(Pick(0, 80)), Pick(0, 1) ? ' ' : 'x') + Number();
            break;
        }
        default: {  // a number nudged by up to 2 %, with its decimals: often still in range
            std::string& l = line();
            size_t label = std::min(l.find('<'), l.size());
            std::vector<std::pair<size_t, size_t>> numbers;  // start, length
            for (size_t i = 0; i < label;) {
                size_t j = i;
                while (j < label && ((l[j] >= '0' && l[j] <= '9') || l[j] == '.')) ++j;
                if (j > i) numbers.emplace_back(i, j - i);
                i = j + 1;
            }
            if (numbers.empty()) break;
            auto [at, n] = numbers[static_cast<size_t>(Pick(0, static_cast<int>(numbers.size()) - 1))];
            std::string number = l.substr(at, n);
            size_t point = number.find('.');
            int decimals = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", decimals, std::atof(number.c_str()) * Uniform(0.98, 1.02));
            l.replace(at, n, text);
            break;
        }
        }
        return CrLfJoin(lines);
    }

    std::mt19937 random_;
};

// The file of a plant made at random within the editor's ranges, values often with more decimals than
// the file keeps and slots beyond the counts holding leftovers.
std::string RandomPlantFile(Mutator& m)
{
    Plant p = StartPlant();
    SetField(p.design.title, titleLength, m.Pick(0, 9) == 0 ? "" : ("PLANT " + std::to_string(m.Pick(0, 999))).c_str());
    p.design.unitCount = static_cast<int16_t>(m.Pick(1, maxUnits));
    p.design.towerCount = static_cast<int16_t>(m.Pick(0, maxTowers));
    for (int t = 0; t < p.design.towerCount; ++t) {
        TowerDesign& tower = p.design.towers[t];
        tower.draft = m.Pick(0, 1) ? 'M' : 'N';
        std::vector<int16_t> units;
        for (int u = 1; u <= p.design.unitCount; ++u) units.push_back(m.Pick(0, 2) ? static_cast<int16_t>(u) : 0);
        if (std::all_of(units.begin(), units.end(), [](int16_t u) { return u == 0; })) units[0] = 1;
        std::shuffle(units.begin(), units.end(), m.Random());
        for (int s = 0; s < maxUnits; ++s) tower.units[s] = s < p.design.unitCount ? units[static_cast<size_t>(s)] : 0;
    }
    for (const DesignField& field : designFields) {
        int count = field.OfTowers() ? p.design.towerCount : p.design.unitCount;
        for (int i = 0; i < maxUnits; ++i) {
            Range range = field.range(p.design.units[i], p.design.towers[i]);
            double x = i < count ? m.Uniform(range.low, range.high) : m.Uniform(-100.0, 3000.0);
            char text[40];
            std::snprintf(text, sizeof text, "%.*f", m.Pick(0, 3), x);
            field.Store(p.design, i, std::strtof(text, nullptr));
        }
    }
    return PlantFileBytes(p.design);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(SourcePath(folder)))
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ReaderEquality : public ::testing::Test {
protected:
    void SetUp() override { StartSession(); }

    // Reads the bytes the three ways and reports a difference; saves the plant read both ways when
    // saveToo. The record the replay leaves is the next file's start.
    void Compare(const std::string& what, const std::string& bytes, bool saveToo)
    {
        Outcome replayed, read;
        bool opened = ReplayRead(bytes, start_, replayed);
        const Plant left = plant;
        opened = ProgramRead(bytes, start_, read) && opened;
        Outcome parsed = ParserRead(bytes, start_);
        std::string differences = opened ? Differences(replayed, read, parsed) : "not opened";
        if (saveToo && replayed.code == noError) {
            std::string saved;
            if (!SavesAlike(saved) || saved != replayed.saved) differences += ", saved files";
        }
        ++compared_;
        ++codes_[replayed.code];
        if (!differences.empty() && ++differing_ <= 10)
            ADD_FAILURE() << what << ": " << differences << "\nreplay: " << replayed.code << " "
                          << Shown(replayed.refusal) << "\nreader: " << parsed.code << " " << Shown(parsed.refusal)
                          << "\n" << Shown(bytes);
        start_ = compared_ % 3 == 0 ? StartPlant() : left;
    }

    void TearDown() override
    {
        std::string summary = std::to_string(compared_) + " files:";
        for (const auto& [code, n] : codes_) summary += " " + std::to_string(n) + " with code " + std::to_string(code);
        RecordProperty("files", summary);
        EXPECT_EQ(differing_, 0) << summary;
    }

    TempDir dir;
    Plant start_ = StartPlant();
    int compared_ = 0;
    int differing_ = 0;
    std::map<int, int> codes_;
};

TEST_F(ReaderEquality, ExamplesFuzzSeedsAndFilesMadeFromThem)
{
    std::vector<std::string> bases;
    for (const char* folder : {"examples", "fuzz/seeds/fuzz_plant_file"})
        for (const std::string& path : FilesIn(folder)) {
            bases.push_back(ReadFileBytes(path));
            Compare(path, bases.back(), true);
        }
    ASSERT_GE(bases.size(), 3u + 30u);

    Mutator m(20240611);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = RandomPlantFile(m);
        bases.push_back(bytes);
        Compare("random plant " + std::to_string(i), bytes, i % 25 == 0);
    }
    int accepted = codes_[noError];
    for (int i = 0; i < 12000; ++i) {
        const std::string& base = bases[static_cast<size_t>(m.Pick(0, static_cast<int>(bases.size()) - 1))];
        Compare("mutation " + std::to_string(i), m.Mutate(base), i % 200 == 0);
    }
    // the mutations keep many plants readable, so that both ends of every check are reached
    EXPECT_GT(codes_[noError] - accepted, 800);
    EXPECT_GT(codes_[specificationError], 1000);
    EXPECT_GT(codes_[nullSpecification], 50);
}

}  // namespace
