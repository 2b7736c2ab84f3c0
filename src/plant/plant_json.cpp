#include "plant/plant_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/error_codes.h"
#include "plant/design_field.h"
#include "plant/design_rules.h"
#include "plant/plant_format.h"
#include "plant/plant_lines.h"
#include "text/cp437.h"
#include "text/error_line.h"
#include "text/text.h"
#include "text/utf8.h"

namespace brona::detail {

namespace {

using json = nlohmann::ordered_json;

constexpr int fieldCount = static_cast<int>(std::size(designFields));

// The keys of a JSON plant that stand for no line of its file.
constexpr const char* unitsKey = "units";
constexpr const char* towersKey = "towers";
constexpr const char* keptUnitsKey = "kept_unit_slots";
constexpr const char* keptTowersKey = "kept_tower_slots";

// A reading refused before the plant file reader: jsonError with why, and the key and slot at fault.
struct Fault {
    brona::Status status;

    bool Set(const std::string& why, const std::string& key = std::string(), int at = 0)
    {
        status = StatusOf(brona::ErrorCode::jsonError, why, key);
        status.slot = at;
        return false;
    }
};

// A plant nests four levels deep (the plant, its towers, a tower, its unit slots); deeper text is
// refused before it is parsed, whose recursion a text of 200,000 brackets would take past the stack.
constexpr int deepestNesting = 16;

// False, with the fault, for a text whose arrays and objects nest deeper than deepestNesting: named
// by the plant's key the deep value is under and the text's line (from 1) where it passes the depth.
// Text that is not JSON otherwise is left to the parser.
bool NestsShallowEnough(std::string_view text, Fault& fault)
{
    int depth = 0;
    int line = 1;
    std::string_view lastText;  // the last string read at the plant's own level: a key before ':'
    std::string_view key;       // the plant's key whose value is being read
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            const size_t start = i + 1;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
                else if (text[i] == '\n') ++line;
            }
            if (depth == 1) lastText = text.substr(start, std::min(i, text.size()) - start);
        } else if (c == ':' && depth == 1) {
            key = lastText;
        } else if (c == '[' || c == '{') {
            if (++depth <= deepestNesting) continue;
            const std::string shown = EchoedText(key);
            const std::string where = key.empty() ? std::string("the text") : "\"" + shown + "\"";
            return fault.Set(where + " nests deeper than " + std::to_string(deepestNesting) + " levels (line " +
                                 std::to_string(line) + "); a plant has four",
                             shown);
        } else if (c == ']' || c == '}') {
            if (--depth == 0) key = std::string_view();
        }
    }
    return true;
}

// Byte 26 ends a plant file, CR ends a line and LF is skipped: a title cannot hold them.
bool FileHoldsInTitle(unsigned char c)
{
    return c != '\r' && c != '\n' && c != plantFileEnd;
}

// The slot's text as a JSON number: whole numbers as integers; null for a field of asterisks.
json TextNumber(const DesignField& field, const std::string& text)
{
    if (text.find('*') != std::string::npos) return nullptr;
    if (field.shape == Shape::Fixed) return std::strtod(text.c_str(), nullptr);
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// A title byte in JSON text: printable ASCII as itself, NUL as U+0000 (the program shows it as a
// blank, but it is kept apart from one), any other byte as the code page 437 glyph the program shows.
std::string TitleToJsonText(const char* title, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (c == '\0' || (c >= ' ' && c < 0x7F))
            out += static_cast<char>(c);
        else
            out += Cp437Utf8(c);
    }
    return out;
}

std::string CodePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The title bytes of a JSON title: U+0000 to U+007F as those bytes, any other character as the code
// page 437 byte whose glyph it is. False, with the fault, for a character with no such byte or one
// a title line cannot hold.
bool TitleFromJsonText(const std::string& text, std::string& bytes, Fault& fault)
{
    const std::string quoted = std::string("\"") + titleName + "\"";
    bytes.clear();
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (!NextUtf8(text, i, c)) return fault.Set(quoted + " is not UTF-8 text", titleName);
        const int code = c < 0x80 ? static_cast<int>(c) : Cp437Code(c);
        if (code == cp437NoCode)
            return fault.Set(quoted + " holds " + CodePoint(c) + ", which is no code page 437 character", titleName);
        if (!FileHoldsInTitle(static_cast<unsigned char>(code)))
            return fault.Set(quoted + " holds " + CodePoint(c) + ", which a plant file's title line cannot hold",
                             titleName);
        bytes += static_cast<char>(code);
    }
    return true;
}

// The values of a unit (from designFields[0]) or a tower (from designFields[unitFieldCount]).
json ValuesToJson(const PlantDesign& p, int from, int to, int slot, bool spare)
{
    json j;
    for (int f = from; f < to; ++f) {
        const DesignField& field = designFields[f];
        j[field.key] = TextNumber(field, field.FileSlotText(field.Get(p, slot), spare));
    }
    return j;
}

bool AllZero(const json& object)
{
    for (const auto& [key, value] : object.items())
        if (!(value.is_number() && value.get<double>() == 0.0)) return false;
    return true;
}

// The values of one unit (designFields before unitFieldCount) or tower (the others) from a JSON
// object into slot slot of p: every key present, and a number whose text leaves the blank in front
// of it in the file's 8 columns. A kept slot must also keep its number there, to the file's
// decimals. The tower's other keys are read by the caller.
bool ReadValues(const json& object, bool towers, int slot, bool kept, const std::string& where, PlantDesign& p,
                PlantDesign& given, Fault& fault)
{
    if (!object.is_object()) return fault.Set(where + " is not an object", std::string(), slot + 1);
    const int from = towers ? unitFieldCount : 0;
    const int to = towers ? fieldCount : unitFieldCount;
    for (const auto& [key, value] : object.items()) {
        bool known = towers && !kept && (key == draftName || key == unitSlotsName);
        for (int f = from; f < to; ++f) known = known || key == designFields[f].key;
        if (!known) return fault.Set(where + ": unknown key \"" + key + "\"", key, slot + 1);
    }
    for (int f = from; f < to; ++f) {
        const DesignField& field = designFields[f];
        const char* key = field.key;
        if (!object.contains(key) || !object[key].is_number())
            return fault.Set(where + ": \"" + key + "\" must be a number", key, slot + 1);
        const double x = object[key].get<double>();
        const float value = field.FileSlotValue(x);
        const std::string text = field.FileSlotText(value, false);
        const double unit = field.shape == Shape::Fixed ? std::pow(10.0, -field.decimals) : 1.0;
        // a text that leaves no blank in front of it would join the number before it
        if (text[0] != ' ' || (kept && !(std::fabs(std::strtod(text.c_str(), nullptr) - x) <= unit)))
            return fault.Set(where + ": \"" + key + "\" does not fit a plant file", key, slot + 1);
        field.Store(p, slot, value);
        field.Store(given, slot, static_cast<float>(x));
    }
    return true;
}

// The JSON description into p, every slot set (the spare ones from the kept slots or 0), each
// value as its plant file shows it; given receives the design values as the JSON gives them.
bool JsonToRecord(const json& j, PlantDesign& p, PlantDesign& given, Fault& fault)
{
    if (!j.is_object()) return fault.Set("not a plant description (a JSON object with title, units and towers)");
    for (const auto& [key, value] : j.items()) {
        if (key != titleName && key != unitsKey && key != towersKey && key != keptUnitsKey && key != keptTowersKey)
            return fault.Set("unknown key \"" + key + "\"", key);
    }
    std::string title;
    if (!j.contains(titleName) || !j[titleName].is_string())
        return fault.Set(std::string("\"") + titleName + "\" must be a text", titleName);
    if (!TitleFromJsonText(j[titleName].get<std::string>(), title, fault)) return false;
    if (title.size() > titleLength)
        return fault.Set(std::string("\"") + titleName + "\" is longer than 60 characters", titleName);
    const json none = json::array();
    auto list = [&](const char* key) -> const json& { return j.contains(key) ? j[key] : none; };
    const json& units = list(unitsKey);
    const json& towers = list(towersKey);
    const json& keptUnits = list(keptUnitsKey);
    const json& keptTowers = list(keptTowersKey);
    if (!units.is_array() || units.size() > maxUnits || !towers.is_array() || towers.size() > maxTowers)
        return fault.Set("\"units\" and \"towers\" must be lists of at most 6");
    if (!keptUnits.is_array() || units.size() + keptUnits.size() > maxUnits || !keptTowers.is_array() ||
        towers.size() + keptTowers.size() > maxTowers)
        return fault.Set("\"kept_unit_slots\" and \"kept_tower_slots\" fill at most the six slots");
    // a plant without towers has no tower lines to keep them in
    if (towers.empty() && !keptTowers.empty())
        return fault.Set("\"kept_tower_slots\" needs at least one tower", keptTowersKey);

    std::memset(p.title, ' ', titleLength);
    std::memcpy(p.title, title.data(), title.size());
    p.unitCount = static_cast<int16_t>(units.size());
    p.towerCount = static_cast<int16_t>(towers.size());
    for (int slot = 0; slot < maxUnits; ++slot)
        for (const DesignField& field : designFields) field.Store(p, slot, 0.0f);
    // slot i holds unit i + 1, the kept slots follow the units
    for (size_t u = 0; u < maxUnits; ++u) {
        const int slot = static_cast<int>(u);
        if (u < units.size()) {
            if (!ReadValues(units[u], false, slot, false, "unit " + std::to_string(u + 1), p, given, fault))
                return false;
            continue;
        }
        const size_t kept = u - units.size();
        if (kept < keptUnits.size() &&
            !ReadValues(keptUnits[kept], false, slot, true, "kept unit slot " + std::to_string(u + 1), p, given, fault))
            return false;
    }
    for (size_t t = 0; t < maxTowers; ++t) {
        const int slot = static_cast<int>(t);
        TowerDesign& tower = p.towers[t];
        for (int16_t& unitNumber : tower.units) unitNumber = 0;
        tower.draft = 'M';
        const std::string where = "tower " + std::to_string(t + 1);
        if (t >= towers.size()) {
            const size_t kept = t - towers.size();
            if (kept < keptTowers.size() &&
                !ReadValues(keptTowers[kept], true, slot, true, "kept tower slot " + std::to_string(t + 1), p, given,
                            fault))
                return false;
            continue;
        }
        const json& object = towers[t];
        if (!ReadValues(object, true, slot, false, where, p, given, fault)) return false;
        if (!object.contains(draftName) || !object[draftName].is_string() ||
            (object[draftName] != "natural" && object[draftName] != "mechanical"))
            return fault.Set(where + ": \"draft\" must be \"natural\" or \"mechanical\"", draftName, slot + 1);
        tower.draft = object[draftName] == "natural" ? 'N' : 'M';
        const json& slots = object.contains(unitSlotsName) ? object[unitSlotsName] : none;
        if (!slots.is_array() || slots.size() > static_cast<size_t>(p.unitCount))
            return fault.Set(where + ": \"unit_slots\" must be a list of at most as many unit numbers as units",
                             unitSlotsName, slot + 1);
        for (size_t s = 0; s < slots.size(); ++s) {
            if (!slots[s].is_number_integer() || slots[s].get<int64_t>() < 0 || slots[s].get<int64_t>() > 6)
                return fault.Set(where + ": \"unit_slots\" holds unit numbers 0 to 6", unitSlotsName, slot + 1);
            tower.units[s] = static_cast<int16_t>(slots[s].get<int64_t>());
        }
    }
    return true;
}

// The design values as the JSON gives them, checked by the editor's rules in the editor's order
// before the plant file rounds them: a cleanliness of 0.994 is refused as a typed 0.994 is, with
// its own field's message, where its file's 0.99 would pass. The status names the file line the
// value stands on, as the plant file reader would.
PlantFileStatus CheckGivenValues(const PlantDesign& given)
{
    PlantFileStatus status;
    const int firstValueLine = 4 + 2 * given.towerCount;
    const int fields = given.towerCount == 0 ? unitFieldCount : fieldCount;
    for (int f = 0; f < fields; ++f) {
        const DesignField& field = designFields[f];
        const int count = field.OfTowers() ? given.towerCount : given.unitCount;
        for (int slot = 0; slot < count; ++slot) {
            Range range{};
            if (CheckSlot(field, given.units[slot], given.towers[slot], range)) continue;
            status = CodeStatus(specificationError);
            status.message = RangeMessage(field, slot, range);
            status.line = firstValueLine + f;
            status.field = field.key;
            status.slot = slot + 1;
            return status;
        }
    }
    return status;
}

}  // namespace

nlohmann::ordered_json PlantToJson(const PlantDesign& p)
{
    const int unitCount = std::clamp<int>(p.unitCount, 0, maxUnits);
    const int towerCount = std::clamp<int>(p.towerCount, 0, maxTowers);
    json j;
    j[titleName] = TitleToJsonText(p.title, TrimmedLength(p.title, titleLength));
    j[unitsKey] = json::array();
    for (int u = 0; u < unitCount; ++u) j[unitsKey].push_back(ValuesToJson(p, 0, unitFieldCount, u, false));
    j[towersKey] = json::array();
    for (int t = 0; t < towerCount; ++t) {
        const TowerDesign& tower = p.towers[t];
        json object;
        object[draftName] = tower.draft == 'N' ? "natural" : "mechanical";
        object[unitSlotsName] = json::array();
        for (int s = 0; s < unitCount; ++s) object[unitSlotsName].push_back(tower.units[s]);
        const json values = ValuesToJson(p, unitFieldCount, fieldCount, t, false);
        for (const auto& [key, value] : values.items()) object[key] = value;
        j[towersKey].push_back(object);
    }
    // spare slots are kept only when they hold something, so that the plant converts back exactly
    json keptUnits = json::array();
    for (int u = unitCount; u < maxUnits; ++u) keptUnits.push_back(ValuesToJson(p, 0, unitFieldCount, u, true));
    while (!keptUnits.empty() && AllZero(keptUnits.back())) keptUnits.erase(keptUnits.end() - 1);
    if (!keptUnits.empty()) j[keptUnitsKey] = keptUnits;
    if (towerCount > 0) {
        json keptTowers = json::array();
        for (int t = towerCount; t < maxTowers; ++t)
            keptTowers.push_back(ValuesToJson(p, unitFieldCount, fieldCount, t, true));
        while (!keptTowers.empty() && AllZero(keptTowers.back())) keptTowers.erase(keptTowers.end() - 1);
        if (!keptTowers.empty()) j[keptTowersKey] = keptTowers;
    }
    return j;
}

std::string PlantJsonText(const PlantDesign& p)
{
    return PlantToJson(p).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

PlantLoad Refused(const Fault& fault)
{
    PlantLoad load{StartPlant(), fault.status};
    load.value.design.unitCount = 0;
    return load;
}

}  // namespace

PlantLoad ReadJsonPlant(std::string_view text)
{
    Fault fault;
    if (!NestsShallowEnough(text, fault)) return Refused(fault);
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        fault.Set("not valid JSON");
        return Refused(fault);
    }
    Plant plant = StartPlant();
    PlantDesign given = plant.design;
    if (!JsonToRecord(j, plant.design, given, fault)) return Refused(fault);
    // through a plant file and the program's reader, so every range rule applies to the values
    // as the file keeps them; a line before the design values refused there comes first
    PlantLoad filed = ReadPlantBytes(PlantFileBytes(plant.design), plant);
    if (!filed.ok() && filed.status.line < 4 + 2 * plant.design.towerCount) return filed;
    given.unitCount = plant.design.unitCount;
    given.towerCount = plant.design.towerCount;
    PlantFileStatus status = CheckGivenValues(given);
    if (status.ok()) return filed;
    filed.value = StartPlant();
    filed.value.design.unitCount = 0;
    filed.status = status;
    return filed;
}

}  // namespace brona::detail
