/*
 * Gives each held value a number field of fixed width and decimals, then writes that field to a
 * line or reads it back from its own text. The Shown functions choose the field; WriteShown and
 * ShownText must branch alike on decimals, or a blank reply would differ from the number on
 * display.
 */
#include "text/current_values.h"

#include "properties/rounding.h"
#include "text/format.h"
#include "text/numbers.h"

namespace brona::detail {

namespace {

constexpr int loadColumns = 5;
constexpr int levelDecimals = 3;
constexpr int fractionColumns = 5;
constexpr int fractionDecimals = 2;
constexpr int flowColumns = 8;
constexpr int temperatureColumns = 5;
constexpr int temperatureDecimals = 1;

}  // namespace

ShownNumber ShownLoad(const UnitOperation& unit)
{
    if (unit.level == 0.0f) return {double(unit.load), loadColumns, -1};
    return {unit.level, loadColumns, levelDecimals};
}

ShownNumber ShownFraction(float fraction)
{
    return {fraction, fractionColumns, fractionDecimals};
}

ShownNumber ShownFlow(float gpm)
{
    return {double(RoundUp(gpm)), flowColumns, -1};
}

ShownNumber ShownRiver(float f)
{
    return {f, temperatureColumns, temperatureDecimals};
}

ShownNumber ShownDryBulb(float f)
{
    return {f, temperatureColumns, temperatureDecimals};
}

ShownNumber ShownWetBulb(float f)
{
    return {f, temperatureColumns + 1, temperatureDecimals};
}

void WriteShown(LineWriter& line, ShownNumber shown)
{
    if (shown.decimals < 0)
        line.Int(static_cast<int32_t>(shown.value), shown.width);
    else
        line.Real(shown.value, shown.width, shown.decimals);
}

std::string ShownText(ShownNumber shown)
{
    // Width must stay below 64, since the formatters also write a terminating zero after the
    // field.
    char text[64];
    if (shown.decimals < 0)
        FormatInt(text, static_cast<int32_t>(shown.value), shown.width);
    else
        FormatReal(text, shown.value, shown.width, shown.decimals);
    return std::string(text, static_cast<size_t>(shown.width));
}

// Reads the rounded text and not the held value: a dry bulb of 78.26 shows as " 78.3" and comes
// back as 78.3. On failure value keeps what it had.
bool BlankReplyValue(ShownNumber shown, float& value)
{
    const std::string text = ShownText(shown);
    int16_t position = 0, one = 1, error = 0;
    float read = 0.0f;
    ParseNumbers(text.data(), shown.width, position, &read, one, error);
    if (error != 0) return false;
    value = read;
    return true;
}

}  // namespace brona::detail
