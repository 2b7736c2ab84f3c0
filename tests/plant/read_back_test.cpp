// A plant the editor accepts reads back from its own file: a property over generated plants, typed
// with values near their bounds and often with more decimals than the file keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "plant/design_field.h"
#include "plant/editor.h"
#include "plant/plant_format.h"
#include "plant/plant_io.h"
#include "record/plant.h"
#include "shell/console.h"
#include "model/error_codes.h"
#include "shell/program_plant.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// Answers each question of the editor as it is asked, from what the screen shows and the values
// stored so far; a refused answer is asked again and answered anew. After a number of answers the
// input ends.
class AnsweringBackend : public MemoryBackend {
public:
    explicit AnsweringBackend(unsigned seed) : random_(seed) {}

    void Present(const Screen&, PresentReason) override {}

    int ReadKey() override
    {
        if (nextKey >= keys.size() && answers_ < maxAnswers) {
            ++answers_;
            AddKeys(Answer());
        }
        return MemoryBackend::ReadKey();
    }

private:
    static constexpr int maxAnswers = 200;

    std::string RowText(int row) const
    {
        return std::string(reinterpret_cast<const char*>(screen.cells[row]), screenColumns);
    }

    bool Asks(const std::string& row, const std::string& prompt) const
    {
        return row.compare(0, prompt.size(), prompt) == 0;
    }

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A typed value: anywhere in the range, or just inside (sometimes just outside) one of its ends,
    // with 0 to 4 decimals.
    std::string Value(Range range, bool integer)
    {
        double x;
        switch (Pick(0, 4)) {
        case 0: x = Uniform(range.low, range.high); break;
        case 1: x = range.low + Uniform(-0.02, 0.3); break;
        default: x = range.high - Uniform(-0.02, 0.3); break;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%.*f", integer ? Pick(0, 1) : Pick(0, 4), x);
        return text;
    }

    std::string Answer()
    {
        std::string row = RowText(screen.row);
        if (Asks(row, "enter number of units")) return std::to_string(Pick(1, 6)) + "\n";
        if (Asks(row, "enter number of cooling towers")) return std::to_string(Pick(0, 6)) + "\n";
        if (Asks(row, "is tower")) return Pick(0, 1) ? "M" : "N";
        if (Asks(row, "which unit(s)")) {
            // a shuffled, non-empty choice of the units, with empty slots among them
            std::vector<int> units;
            for (int u = 1; u <= plant.design.unitCount; ++u) units.push_back(Pick(0, 2) ? u : 0);
            if (units[0] == 0) units[0] = 1;
            std::shuffle(units.begin(), units.end(), random_);
            std::string answer;
            for (int u : units) answer += std::to_string(u) + " ";
            return answer + "\n";
        }
        for (const DesignField& field : designFields) {
            std::string prompt(field.prompt);
            if (!Asks(row, prompt.substr(0, prompt.size() - 1))) continue;
            int count = field.OfTowers() ? plant.design.towerCount : plant.design.unitCount;
            std::string answer;
            // a slot's range follows the values already stored for it
            for (int i = 0; i < count; ++i)
                answer += Value(field.range(plant.design.units[i], plant.design.towers[i]), field.unitInteger != nullptr) + " ";
            return answer + "\n";
        }
        // the title, asked on the line below its question
        return "PLANT " + std::to_string(answers_) + "\n";
    }

    std::mt19937 random_;
    int answers_ = 0;
};

TEST(ReadBack, EveryPlantTheEditorAcceptsReadsBackFromItsFile)
{
    TempDir dir;
    int accepted = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartSession();
        AnsweringBackend backend(seed);
        UseBackend(&backend);
        plant.errorCode = noError;
        try {
            EditPlant();
        } catch (const InputEnded&) {
            continue;
        }
        if (plant.errorCode != noError || plant.design.unitCount == 0) continue;
        ++accepted;
        const Plant typed = plant;

        ASSERT_TRUE(SavePlantFile("TYPED.PCS"));
        ASSERT_EQ(plant.errorCode, noError);
        ASSERT_TRUE(ReadPlantFile("TYPED.PCS"));
        ASSERT_EQ(plant.errorCode, noError) << ReadFileBytes("TYPED.PCS");
        ASSERT_EQ(plant.design.unitCount, typed.design.unitCount);
        ASSERT_EQ(plant.design.towerCount, typed.design.towerCount);
        // the file holds the typed values to its precision
        for (const DesignField& field : designFields) {
            int count = field.OfTowers() ? typed.design.towerCount : typed.design.unitCount;
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(field.Get(plant.design, i), FiledValue(field, field.Of(typed.design.units[i], typed.design.towers[i])));
        }
        ASSERT_TRUE(SavePlantFile("READ.PCS"));
        EXPECT_EQ(ReadFileBytes("READ.PCS"), ReadFileBytes("TYPED.PCS"));
    }
    UseBackend(nullptr);
    // most generated sessions end with a plant; in the others a unit's inlet limit fell below 35 F
    EXPECT_GT(accepted, 200);
}

}  // namespace
