// The describe/modify dialogue. Each question shows the values held as a default line; a blank
// answer keeps them. Reading a plant file runs the same dialogue with the answers taken from the
// file's lines: a value out of range then ends the run with error 8 instead of asking again.
#include "plant/editor.h"

#include "plant/answer.h"
#include "plant/design_field.h"
#include "plant/plant_format.h"
#include "record/plant.h"
#include "model/error_codes.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/text.h"

namespace {

constexpr char acceptThese[] = " enter blank to accept these";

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

bool InRange(const DesignField& field, float x, Range range)
{
    // written so that a NaN is refused too
    if (!(x >= range.low)) return false;
    return field.highExcluded ? x < range.high : x <= range.high;
}

// Checks slot i of a design value against its range, and against the range its plant file will give
// it: the file rounds the values a bound depends on (a backpressure of 2.04 is read back as 2.0, which
// lowers the inlet limit), and a plant accepted here must read back from its own file. range receives
// the tighter of the two.
bool CheckSlot(const DesignField& field, int i, Range& range)
{
    const Unit& unit = plant.unitTable[i];
    const Tower& tower = plant.towerTable[i];
    range = field.range(unit, tower);
    Unit filedUnit = unit;
    Tower filedTower = tower;
    FileDesignValues(filedUnit, filedTower);
    Range filed = field.range(filedUnit, filedTower);
    bool accepted = InRange(field, field.Of(unit, tower), range) &&
                    InRange(field, field.Of(filedUnit, filedTower), filed);
    if (filed.low > range.low) range.low = filed.low;
    if (filed.high < range.high) range.high = filed.high;
    return accepted;
}

// Asks one design value for its units or towers until every value is in range. Returns false when
// the dialogue must end (errorCode set).
bool AskDesignValue(const DesignField& field)
{
    int count = field.OfTowers() ? plant.towerCount : plant.unitCount;
    for (;;) {
        LineWriter line(plant.defaultLine);
        for (int slot = 0; slot < maxUnits; ++slot) field.WriteSlot(line, field.Get(slot), field.editorWidth);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        PutText(field.prompt);
        ReadAnswer(count);
        if (plant.errorCode != 0) return false;

        // each value is stored before it is checked, so later bounds see the values before it
        int refused = -1;
        Range range{};
        for (int i = 0; i < count; ++i) {
            field.Store(i, plant.values[i]);
            if (!CheckSlot(field, i, range)) {
                refused = i;
                break;
            }
        }
        if (refused < 0) return true;

        ErrorTone();
        LineWriter message;
        message.Text(field.OfTowers() ? "tower " : "unit ")
            .Int(refused + 1, 1)
            .Text(field.text1);
        ShowBound(message, field.low, range.low);
        message.Text(field.text2);
        ShowBound(message, field.high, range.high);
        message.Text(field.text3).End();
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

    for (int f = 0; f < unitFieldCount; ++f)
        if (!AskDesignValue(designFields[f])) return;
    if (plant.towerCount == 0) return;
    NewLine();
    for (int f = unitFieldCount; f < static_cast<int>(std::size(designFields)); ++f)
        if (!AskDesignValue(designFields[f])) return;
}
