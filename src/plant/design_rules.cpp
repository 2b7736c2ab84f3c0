/*
 * Turns typed or filed numbers into plant values and decides which are accepted. Counts and design
 * values are written into the plant before they are judged, so when the editor asks again its
 * default line shows even a refused one. For design values, StoreDesignValues relies on CheckSlot,
 * and the range left at a refusal is what RangeMessage prints. The unit count must be settled
 * before StoreConnections runs, because it limits both the entries read and the unit numbers
 * allowed.
 */
#include "plant/design_rules.h"

#include "model/error_codes.h"
#include "plant/plant_format.h"
#include "properties/rounding.h"
#include "text/format.h"
#include "text/numbers.h"

namespace brona::detail {

namespace {

void ShowBound(LineWriter& line, ShownBound shown, float value)
{
    if (shown.width == 0) return;
    if (shown.decimals == 0)
        line.Int(RoundUp(value), shown.width);
    else
        line.Real(value, shown.width, shown.decimals);
}

}  // namespace

int16_t ParseAnswer(const char* line, int n, int count, float* values)
{
    // Returning before the parse leaves values untouched for an empty line; n serves only this
    // test, and the parse covers the full lineLength columns.
    if (n == 0) return nullSpecification;
    int16_t position = 0;
    int16_t wanted = static_cast<int16_t>(count);
    int16_t error = 0;
    ParseNumbers(line, lineLength, position, values, wanted, error);
    return error != 0 ? readError : noError;
}

bool InRange(const DesignField& field, float x, Range range)
{
    // written so that a NaN is refused too
    if (!(x >= range.low)) return false;
    return field.highExcluded ? x < range.high : x <= range.high;
}

bool CheckSlot(const DesignField& field, const UnitDesign& unit, const TowerDesign& tower, Range& range)
{
    range = field.range(unit, tower);
    // Work on copies, so that the file's rounding never reaches the plant being edited.
    UnitDesign filedUnit = unit;
    TowerDesign filedTower = tower;
    FileDesignValues(filedUnit, filedTower);
    Range filed = field.range(filedUnit, filedTower);
    bool accepted = InRange(field, field.Of(unit, tower), range) &&
                    InRange(field, field.Of(filedUnit, filedTower), filed);
    if (filed.low > range.low) range.low = filed.low;
    if (filed.high < range.high) range.high = filed.high;
    return accepted;
}

int StoreDesignValues(PlantDesign& p, const DesignField& field, const float* values, int count, Range& range)
{
    // Each pass overwrites range, so at a refusal it belongs to slot i.
    for (int i = 0; i < count; ++i) {
        field.Store(p, i, values[i]);
        if (!CheckSlot(field, p.units[i], p.towers[i], range)) return i;
    }
    return -1;
}

std::string RangeMessage(const DesignField& field, int slot, Range range)
{
    char text[lineLength];
    LineWriter message(text);
    message.Text(field.OfTowers() ? "tower " : "unit ").Int(slot + 1, 1).Text(field.text1);
    ShowBound(message, field.low, range.low);
    message.Text(field.text2);
    ShowBound(message, field.high, range.high);
    message.Text(field.text3);
    return std::string(text, static_cast<size_t>(message.Column()));
}

CountAnswer StoreCount(int16_t& count, float value, int low, bool quitOnZero)
{
    // Rounding comes before the tests: 0.4 becomes 0 and can quit, 6.4 is accepted as 6, and 6.5
    // becomes 7 and is refused.
    count = SaturateInt16(RoundHalfAway(value));
    if (quitOnZero && count == 0) return CountAnswer::quit;
    if (count >= low && count <= maxUnits) return CountAnswer::accepted;
    return CountAnswer::refused;
}

void OfferDraft(TowerDesign& tower)
{
    if (tower.draft != 'N') tower.draft = 'M';
}

bool StoreDraft(TowerDesign& tower, char answer)
{
    tower.draft = answer;
    return answer == 'M' || answer == 'N';
}

const char* StoreConnections(PlantDesign& p, int t, const float* values)
{
    TowerDesign& tower = p.towers[t];
    bool named[maxUnits] = {};
    int connected = 0;
    for (int j = 0; j < p.unitCount; ++j) {
        int32_t u = RoundHalfAway(values[j]);
        // This test must precede the use of u - 1 as an index into named.
        if (u < 0 || u > p.unitCount) return "no such unit";
        if (u == 0) {
            tower.units[j] = 0;
            continue;
        }
        ++connected;
        if (named[u - 1]) return "redundant connection (same unit more than once)";
        named[u - 1] = true;
        tower.units[j] = static_cast<int16_t>(u);
    }
    if (connected == 0) return "it must be connected to at least one unit";
    for (int slot = p.unitCount; slot < maxUnits; ++slot) tower.units[slot] = 0;
    // Links are added only once the whole list has passed, so a refused and repeated answer is not
    // counted twice. They add to the existing totals, which EditPlant zeroes before its first
    // tower.
    for (int u = 0; u < p.unitCount; ++u)
        if (named[u]) ++p.units[u].towerLinks;
    return nullptr;
}

}  // namespace brona::detail
