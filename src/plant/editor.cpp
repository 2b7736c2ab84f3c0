// The describe/modify dialogue. Each question shows the values held as a default line; a blank
// answer keeps them. Reading a plant file runs the same dialogue with the answers taken from the
// file's lines: a value out of range then ends the run with error 8 instead of asking again.
#include "plant/editor.h"

#include "plant/design_field.h"
#include "record/plant.h"
#include "properties/steam.h"
#include "shell/error_messages.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/text.h"

namespace {

constexpr char acceptThese[] = " enter blank to accept these";

// Heat that leaves a unit as electricity, Btu/kWh, and the heat capacity of a gallon of water, Btu/F.
constexpr double electricHeatRate = 3412.0;
constexpr double waterPoundsPerGallon = 8.334;
constexpr float condenserApproach = 5.0f;  // F the cooling water must stay below condensing

// The default-line columns of a value group's six slots.
enum class Shape {
    Integer,  // a 16-bit field
    Whole,    // a real shown as the integer part of x + 0.5
    Fixed,    // a real with decimals
};

// A bound shown in a range message; width 0 = not shown. Decimals 0 shows the integer part of x + 0.5.
struct ShownBound {
    int width;
    int decimals;
};

struct Range {
    float low;
    float high;
};

// One value group: the field, its default line, its prompt, its range and its message
// prefix i text1 [low] text2 [high] text3, where prefix is "unit " or "tower ".
struct ValueGroup {
    DesignField field;
    Shape shape;
    int width;
    int decimals;
    const char* prompt;
    Range (*range)(int slot);
    bool highExcluded;
    const char* text1;
    ShownBound low;
    const char* text2;
    ShownBound high;
    const char* text3;
};

const Unit& UnitAt(int slot) { return plant.unitTable[slot]; }
const Tower& TowerAt(int slot) { return plant.towerTable[slot]; }

// Upper limit of the design inlet temperature: the water leaving the condenser must stay more than
// 5 F below the condensing temperature at design backpressure. The rise is the rejected heat (heat
// rate less the electricity, times the load in kW) over the water's heat capacity flow (gpm x 60 x 8.334).
float InletTempLimit(int slot)
{
    const Unit& u = UnitAt(slot);
    float rise = static_cast<float>(u.designLoad * (u.designHeatRate - electricHeatRate) * 1000.0 /
                                    u.designFlow / 60.0 / waterPoundsPerGallon);
    float condensing = SteamSatTemperature(psiaPerInHg * u.designBackpressure);
    return condensing - rise - condenserApproach;
}

const ValueGroup valueGroups[] = {
    {UnitField(&Unit::designLoad), Shape::Integer, 5, 0, "enter design load(s) [MW] _",
     [](int) { return Range{25.0f, 2500.0f}; }, false,
     " load out of range (try 25 to 2500)", {0, 0}, "", {0, 0}, ""},
    {UnitField(&Unit::maxLoad), Shape::Integer, 5, 0, "enter maximum load(s) [MW] _",
     [](int s) { return Range{float(UnitAt(s).designLoad), 2.0f * float(UnitAt(s).designLoad)}; }, false,
     " max load out of range (try ", {4, 0}, " to ", {4, 0}, ")"},
    {UnitField(&Unit::designBackpressure), Shape::Fixed, 4, 1, "enter design backpressure(s) [in.Hg] _",
     [](int) { return Range{1.0f, 5.0f}; }, false,
     " BP out of range (try 1 to 5 inches Hg)", {0, 0}, "", {0, 0}, ""},
    {UnitField(&Unit::maxBackpressure), Shape::Fixed, 4, 1, "enter maximum backpressure(s) [in.Hg] _",
     [](int s) { return Range{UnitAt(s).designBackpressure, 9.0f}; }, false,
     " BPmax out of range (try ", {3, 1}, " to 9 inches Hg)", {0, 0}, ""},
    {UnitField(&Unit::designHeatRate), Shape::Whole, 6, 0, "enter design condenser heatrate(s) _",
     [](int) { return Range{7000.0f, 15000.0f}; }, false,
     " heatrate out of range (try 7000 to 15000)", {0, 0}, "", {0, 0}, ""},
    {UnitField(&Unit::designCleanliness), Shape::Fixed, 4, 2, "enter design condenser cleanliness factor(s) _",
     [](int) { return Range{0.50f, 0.99f}; }, false,
     " cleanliness out of range (try .50 to .99)", {0, 0}, "", {0, 0}, ""},
    {UnitField(&Unit::designFlow), Shape::Whole, 8, 0, "enter design condenser flow(s) [gpm] _",
     [](int s) { return Range{200.0f * float(UnitAt(s).designLoad), 1000.0f * float(UnitAt(s).designLoad)}; },
     false, " gpm out of range (try ", {6, 0}, " to ", {7, 0}, ")"},
    {UnitField(&Unit::designInletTemp), Shape::Fixed, 6, 1, "enter design cond. inlet water temperature(s) _",
     [](int s) { return Range{35.0f, InletTempLimit(s)}; }, true,
     " Tc out of range (try 35 to ", {0, 0}, "", {3, 0}, ")"},
    {TowerField(&Tower::designFlow), Shape::Whole, 8, 0, "enter design cooling tower flow(s) [gpm] _",
     [](int) { return Range{10000.0f, 1000000.0f}; }, false,
     " gpm out of range (try ", {5, 0}, " to ", {7, 0}, ")"},
    {TowerField(&Tower::designHotTemp), Shape::Fixed, 6, 1, "enter design tower inlet water temperature(s) _",
     [](int) { return Range{45.0f, 140.0f}; }, false,
     " Th out of range (try 45 to 140)", {0, 0}, "", {0, 0}, ""},
    {TowerField(&Tower::designColdTemp), Shape::Fixed, 6, 1, "enter design tower exit water temperature(s) _",
     [](int s) {
         float hot = TowerAt(s).designHotTemp;
         float low = hot - 45.0f;
         return Range{low > 35.0f ? low : 35.0f, hot - 5.0f};
     },
     false, " Tc out of range (try ", {2, 0}, " to ", {3, 0}, ")"},
    {TowerField(&Tower::designDryBulb), Shape::Fixed, 6, 1, "enter design tower dry-bulb temperature(s) _",
     [](int s) { return Range{30.0f, TowerAt(s).designHotTemp}; }, false,
     " Tdb out of range (try 30 to ", {0, 0}, "", {3, 0}, ")"},
    {TowerField(&Tower::designWetBulb), Shape::Fixed, 6, 1, "enter design tower wet-bulb temperature(s) _",
     [](int s) { return Range{30.0f, TowerAt(s).designDryBulb}; }, false,
     " Twb out of range (try 30 to ", {0, 0}, "", {3, 0}, ")"},
};

constexpr int firstTowerGroup = 8;  // groups 0..7 are per unit, 8..12 per tower

void ShowDefaultLine()
{
    PutLine(plant.defaultLine);
}

void ShowBound(LineWriter& line, ShownBound shown, float value)
{
    if (shown.width == 0) return;
    if (shown.decimals == 0)
        line.Int(RoundUp(value), shown.width);
    else
        line.Real(value, shown.width, shown.decimals);
}

bool InRange(const ValueGroup& group, float x, Range range)
{
    // written so that a NaN is refused too
    if (!(x >= range.low)) return false;
    return group.highExcluded ? x < range.high : x <= range.high;
}

// Asks one value group for its units or towers until every value is in range. Returns false when
// the dialogue must end (errorCode set).
bool AskValueGroup(const ValueGroup& group)
{
    int count = group.field.OfTowers() ? plant.towerCount : plant.unitCount;
    for (;;) {
        LineWriter line(plant.defaultLine);
        for (int slot = 0; slot < maxUnits; ++slot) {
            float x = group.field.Get(slot);
            if (group.shape == Shape::Fixed)
                line.Real(x, group.width, group.decimals);
            else if (group.shape == Shape::Whole)
                line.Int(RoundUp(x), group.width);
            else
                line.Int(static_cast<int32_t>(x), group.width);
        }
        line.Text(acceptThese).End();
        ShowDefaultLine();
        PutText(group.prompt);
        ReadAnswer(count);
        if (plant.errorCode != 0) return false;

        // each value is stored before it is checked, so later bounds see the values before it
        int refused = -1;
        Range range{};
        for (int i = 0; i < count; ++i) {
            group.field.Store(i, plant.values[i]);
            range = group.range(i);
            if (!InRange(group, group.field.Get(i), range)) {
                refused = i;
                break;
            }
        }
        if (refused < 0) return true;

        ErrorTone();
        LineWriter message;
        message.Text(group.field.OfTowers() ? "tower " : "unit ")
            .Int(refused + 1, 1)
            .Text(group.text1);
        ShowBound(message, group.low, range.low);
        message.Text(group.text2);
        ShowBound(message, group.high, range.high);
        message.Text(group.text3).End();
        PutLine(plant.lineBuffer);
        if (plant.readingFile) {
            plant.errorCode = specificationError;
            return false;
        }
    }
}

// Asks for a count until it lies in low..6. Returns false when the dialogue must end: errorCode set,
// or (quitOnZero) the answer 0, which the caller tells apart by errorCode 0.
bool AskCount(int16_t& count, const char* prompt, int low, bool quitOnZero, const char* outOfRange)
{
    for (;;) {
        LineWriter(plant.defaultLine).Int(count, 1).Text(acceptThese).End();
        ShowDefaultLine();
        LineWriter prompting;
        prompting.Text(prompt).Int(maxUnits, 1).Text(") ").End('_');
        PutLine(plant.lineBuffer);
        ReadAnswer(1);
        if (plant.errorCode != 0) return false;
        count = SaturateInt16(RoundHalfAway(plant.values[0]));
        if (quitOnZero && count == 0) return false;
        if (count >= low && count <= maxUnits) return true;
        ErrorTone();
        PutText(outOfRange);
        if (plant.readingFile) {
            plant.errorCode = specificationError;
            return false;
        }
    }
}

bool AskTowerKind(int t)
{
    Tower& tower = plant.towerTable[t];
    for (;;) {
        if (tower.draft == 'N') {
            SetField(plant.defaultLine, lineLength, "Natural (enter blank to accept)<");
        } else {
            tower.draft = 'M';
            SetField(plant.defaultLine, lineLength, "Mechanical (enter blank to accept)<");
        }
        ShowDefaultLine();
        LineWriter().Text("is tower ").Int(t + 1, 1).Text(" mechanical or natural draft?(M/N)").End('_');
        PutLine(plant.lineBuffer);
        char answer;
        if (plant.readingFile) {
            // the first character of the line as it stands: no default, no upper-casing
            ReadAnswer(0);
            if (plant.errorCode != 0) return false;
            answer = plant.lineBuffer[0];
        } else {
            int key = GetKeyEcho();
            NewLine();
            if (key == keyEnter || key == ' ')
                answer = plant.defaultLine[0];
            else
                answer = key >= 0 && key <= 255 ? static_cast<char>(key) : '\0';
        }
        tower.draft = answer;
        if (answer == 'M' || answer == 'N') return true;
        PutText("your response must be either M or N<");
        if (plant.readingFile) {
            plant.errorCode = specificationError;
            return false;
        }
    }
}

bool AskConnections(int t)
{
    Tower& tower = plant.towerTable[t];
    for (;;) {
        LineWriter line(plant.defaultLine);
        for (int slot = 0; slot < maxUnits; ++slot) line.Int(tower.units[slot], 2);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        LineWriter().Text("which unit(s) is(are) connected to tower ").Int(t + 1, 1).Text(" ").End('_');
        PutLine(plant.lineBuffer);
        ReadAnswer(plant.unitCount);
        if (plant.errorCode != 0) return false;

        bool named[maxUnits] = {};
        int connected = 0;
        const char* failure = nullptr;
        for (int j = 0; j < plant.unitCount && failure == nullptr; ++j) {
            int32_t u = RoundHalfAway(plant.values[j]);
            if (u < 0 || u > plant.unitCount) {
                failure = "no such unit<";
            } else if (u == 0) {
                tower.units[j] = 0;
            } else if (named[u - 1]) {
                ++connected;
                failure = "redundant connection (same unit more than once)<";
            } else {
                ++connected;
                named[u - 1] = true;
                tower.units[j] = static_cast<int16_t>(u);
            }
        }
        if (failure == nullptr && connected == 0) failure = "it must be connected to at least one unit<";
        if (failure == nullptr) {
            for (int slot = plant.unitCount; slot < maxUnits; ++slot) tower.units[slot] = 0;
            for (int u = 0; u < plant.unitCount; ++u)
                if (named[u]) ++plant.unitTable[u].towerLinks;
            return true;
        }
        PutText(failure);
        if (plant.readingFile) {
            plant.errorCode = specificationError;
            return false;
        }
    }
}

}  // namespace

void EditPlant()
{
    ClearScreen();
    PutText("describe/modify plant<");
    NewLine();
    PutText("You must hit ENTER after any numbers.<");
    PutText("Do NOT hit ENTER after single character input (e.g. M/N or Y/N).<");
    NewLine();

    // title: a blank title quits without a plant
    LineWriter(plant.defaultLine).Field(plant.title, titleLength);
    LineWriter().Literal().Field(plant.title, titleLength).End();  // a '_' or '<' in it shown as itself
    PutLine(plant.lineBuffer);
    PutText("enter 60-character title (blank to accept)<");
    ReadAnswer(0);
    if (plant.errorCode != 0) return;
    MoveBytes(plant.title, plant.lineBuffer, titleLength);
    if (TrimmedLength(plant.title, titleLength) == 0) {
        plant.unitCount = 0;
        return;
    }

    if (!AskCount(plant.unitCount, "enter number of units (1-", 1, true,
                  "number of units out of range (0 to quit)<"))
        return;
    if (!AskCount(plant.towerCount, "enter number of cooling towers (0-", 0, false,
                  "number of cooling towers out of range<"))
        return;

    for (int u = 0; u < plant.unitCount; ++u) plant.unitTable[u].towerLinks = 0;
    for (int t = 0; t < plant.towerCount; ++t) {
        if (!AskTowerKind(t)) return;
        if (!AskConnections(t)) return;
    }
    NewLine();

    for (int g = 0; g < firstTowerGroup; ++g)
        if (!AskValueGroup(valueGroups[g])) return;
    if (plant.towerCount == 0) return;
    NewLine();
    for (const ValueGroup& group : valueGroups)
        if (group.field.OfTowers() && !AskValueGroup(group)) return;
}
