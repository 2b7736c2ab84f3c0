#include "batch/batch_plant.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/utf8.h"
#include "plant/design_field.h"
#include "plant/plant_io.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/error_messages.h"
#include "shell/format.h"
#include "shell/numbers.h"
#include "shell/terminal_keys.h"
#include "shell/text.h"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr size_t largestPlantFile = 1 << 20;  // bytes; a plant file holds at most 28 short lines

// The JSON key of each design value, with its unit, in the order of designFields (the file's line
// order): the unit values, then the tower values.
constexpr const char* fieldKeys[] = {
    "design_load_mw",           "max_load_mw",        "design_backpressure_inhg", "max_backpressure_inhg",
    "design_heat_rate_btu_per_kwh", "design_cleanliness", "design_ccw_flow_gpm", "design_inlet_temp_f",
    "design_flow_gpm",          "design_hot_temp_f",  "design_cold_temp_f",       "design_dry_bulb_f",
    "design_wet_bulb_f",
};
static_assert(std::size(fieldKeys) == std::size(designFields), "one key for each design value");

constexpr int fieldCount = static_cast<int>(std::size(designFields));

// Byte 26 ends a plant file, CR ends a line and LF is skipped: a title cannot hold them.
bool FileHoldsInTitle(unsigned char c)
{
    return c != '\r' && c != '\n' && c != 26;
}

// True when a slot's text leaves no blank in front of it, so that it joins the number before it.
bool FillsSlot(const char* text)
{
    return text[0] != ' ';
}

// One slot of a value line as the plant file writes it: 8 columns, right-aligned. A spare slot
// (beyond the unit or tower count) whose text would fill all 8 columns is written as 0, as the file
// writer does.
std::string SlotText(const DesignField& field, float x, bool spare)
{
    char text[lineLength];
    LineWriter writer(text);
    field.WriteSlot(writer, x, fileSlotWidth);
    if (spare && FillsSlot(text)) {
        LineWriter zero(text);
        field.WriteSlot(zero, 0.0f, fileSlotWidth);
    }
    return std::string(text, fileSlotWidth);
}

// The slot's text as a JSON number: whole numbers as integers; null for a field of asterisks.
json TextNumber(const DesignField& field, const std::string& text)
{
    if (text.find('*') != std::string::npos) return nullptr;
    if (field.shape == Shape::Fixed) return std::strtod(text.c_str(), nullptr);
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// What the record holds for a slot that the file is to show as x (rounded as the file rounds it).
// The file writes a whole number (heat rate, flow) as the integer part of x + 0.5, which takes a
// negative one up by one (-5 as -4); such a value is held one half lower, so that its slot keeps its
// number through every save and read.
float SlotValue(const DesignField& field, double x)
{
    if (field.shape == Shape::Whole) {
        const double n = std::floor(x + 0.5);
        x = n < 0 ? n - 0.5 : n;
    }
    // beyond the float range (or NaN): infinity, which no slot holds
    const float value = std::fabs(x) <= FLT_MAX ? static_cast<float>(x) : x < 0 ? -HUGE_VALF : HUGE_VALF;
    Unit unit{};
    Tower tower{};
    field.Put(unit, tower, value);
    return field.Of(unit, tower);
}

// A spare slot as the file keeps it: the number its own text gives back.
float KeptValue(const DesignField& field, double x)
{
    const std::string text = SlotText(field, SlotValue(field, x), true);
    return SlotValue(field, std::strtod(text.c_str(), nullptr));
}

// A private directory, removed with everything in it when the object goes.
class PrivateDir {
public:
    PrivateDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/brona-batch-XXXXXX";
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back('\0');
        if (mkdtemp(text.data()) != nullptr) path_ = text.data();
    }
    ~PrivateDir()
    {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs the plant file routines inside dir (they work on the current directory), then returns to
// where the run was.
template <typename Action>
bool InDirectory(const std::string& dir, Action action)
{
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0 || chdir(dir.c_str()) != 0) {
        if (here >= 0) close(here);
        return false;
    }
    bool result = action();
    bool back = fchdir(here) == 0;
    close(here);
    return result && back;
}

bool ReadBytes(const std::string& path, std::string& bytes, std::string& message)
{
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
        message = path + ": " + (fs::exists(path, code) ? "not a regular file" : "no such file");
        return false;
    }
    if (fs::file_size(path, code) > largestPlantFile) {
        message = path + ": too large for a plant file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

// A line feed that follows no carriage return gets one, so that a file written with LF line ends
// reads as the program reads its own files. Nothing after the end byte 26 matters.
std::string WithCarriageReturns(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1a') {
            out.append(bytes, i, std::string::npos);
            break;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

// The file's lines as the plant file layer reads them: a CR ends a line, LF is skipped, byte 26
// or the end of the bytes ends the file.
std::vector<std::string> FileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\x1a') break;
        if (c == '\n') continue;
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The six slots of a value line, read with the program's number reader; slots it cannot find are 0.
void SixSlots(const std::string& text, float (&slots)[6])
{
    char line[lineLength];
    std::memset(line, ' ', lineLength);
    std::memcpy(line, text.data(), std::min<size_t>(text.size(), lineLength));
    int16_t position = 0, count = 6, error = 0;
    float values[valueSlots] = {};
    ParseNumbers(line, lineLength, position, values, count, error);
    for (int i = 0; i < 6; ++i) slots[i] = values[i];
}

// The editor reads only the slots of the units and towers the plant has; the file holds all six.
// The others are taken from the file too, as the file shows them, so that the plant converts back
// to the same bytes.
void KeepSpareSlots(const std::string& bytes)
{
    std::vector<std::string> lines = FileLines(bytes);
    const size_t first = 3 + 2 * static_cast<size_t>(plant.towerCount);
    // a plant without towers has no tower lines
    const int fields = plant.towerCount == 0 ? unitFieldCount : fieldCount;
    for (int f = 0; f < fields && first + static_cast<size_t>(f) < lines.size(); ++f) {
        const DesignField& field = designFields[f];
        float slots[6];
        SixSlots(lines[first + static_cast<size_t>(f)], slots);
        for (int slot = field.OfTowers() ? plant.towerCount : plant.unitCount; slot < maxUnits; ++slot)
            field.Store(slot, KeptValue(field, slots[slot]));
    }
}

// The file routines' answer when the read went wrong: the editor's message (for a value out of
// range) and the error line.
std::string ReadFailure(const std::string& path)
{
    std::string lines;
    if (plant.errorCode == specificationError) lines += path + ": " + LastScreenLine() + "\n";
    return lines + path + ": " + ErrorLine();
}

bool ReadPcsBytes(const std::string& path, const std::string& bytes, std::string& message)
{
    PrivateDir dir;
    const std::string name = PlantFileName(path);
    if (dir.path().empty() || !WriteBytes(dir.path() + "/" + name, WithCarriageReturns(bytes))) {
        message = path + ": cannot make a private copy in the temporary directory";
        return false;
    }
    bool opened = false;
    InDirectory(dir.path(), [&] {
        ClearScreen();
        opened = ReadPlantFile(name.c_str());
        return true;
    });
    if (!opened) {
        message = path + ": unable to access file";
        return false;
    }
    if (plant.errorCode != noError) {
        message = ReadFailure(path);
        return false;
    }
    KeepSpareSlots(WithCarriageReturns(bytes));
    return true;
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
// page 437 byte whose glyph it is. False, with the message, for a character with no such byte or one
// a title line cannot hold.
bool TitleFromJsonText(const std::string& text, std::string& bytes, std::string& message)
{
    bytes.clear();
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (!NextUtf8(text, i, c)) {
            message = "\"title\" is not UTF-8 text";
            return false;
        }
        const int code = c < 0x80 ? static_cast<int>(c) : Cp437Code(c);
        if (code == terminalKeyIgnored) {
            message = "\"title\" holds " + CodePoint(c) + ", which is no code page 437 character";
            return false;
        }
        if (!FileHoldsInTitle(static_cast<unsigned char>(code))) {
            message = "\"title\" holds " + CodePoint(c) + ", which a plant file's title line cannot hold";
            return false;
        }
        bytes += static_cast<char>(code);
    }
    return true;
}

// The values of a unit (from designFields[0]) or a tower (from designFields[unitFieldCount]).
json ValuesToJson(int from, int to, int slot, bool spare)
{
    json j;
    for (int f = from; f < to; ++f) {
        const DesignField& field = designFields[f];
        j[fieldKeys[f]] = TextNumber(field, SlotText(field, field.Get(slot), spare));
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
// object into slot slot: every key present, and a number whose text leaves the blank in front of it
// in the file's 8 columns. A kept slot must also keep its number there, to the file's decimals.
// The tower's other keys are read by the caller.
bool ReadValues(const json& object, bool towers, int slot, bool kept, const std::string& where,
                std::string& message)
{
    if (!object.is_object()) {
        message = where + " is not an object";
        return false;
    }
    const int from = towers ? unitFieldCount : 0;
    const int to = towers ? fieldCount : unitFieldCount;
    for (const auto& [key, value] : object.items()) {
        bool known = towers && !kept && (key == "draft" || key == "unit_slots");
        for (int f = from; f < to; ++f) known = known || key == fieldKeys[f];
        if (!known) {
            message = where + ": unknown key \"" + key + "\"";
            return false;
        }
    }
    for (int f = from; f < to; ++f) {
        const DesignField& field = designFields[f];
        const char* key = fieldKeys[f];
        if (!object.contains(key) || !object[key].is_number()) {
            message = where + ": \"" + key + "\" must be a number";
            return false;
        }
        const double x = object[key].get<double>();
        const float value = SlotValue(field, x);
        const std::string text = SlotText(field, value, false);
        const double unit = field.shape == Shape::Fixed ? std::pow(10.0, -field.decimals) : 1.0;
        if (FillsSlot(text.c_str()) || (kept && !(std::fabs(std::strtod(text.c_str(), nullptr) - x) <= unit))) {
            message = where + ": \"" + key + "\" does not fit a plant file";
            return false;
        }
        field.Store(slot, value);
    }
    return true;
}

// The JSON description into the record, every slot set (the spare ones from the kept slots or 0).
bool JsonToRecord(const json& j, std::string& message)
{
    if (!j.is_object()) {
        message = "not a plant description (a JSON object with title, units and towers)";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "title" && key != "units" && key != "towers" && key != "kept_unit_slots" &&
            key != "kept_tower_slots") {
            message = "unknown key \"" + key + "\"";
            return false;
        }
    }
    std::string title;
    if (!j.contains("title") || !j["title"].is_string()) {
        message = "\"title\" must be a text";
        return false;
    }
    if (!TitleFromJsonText(j["title"].get<std::string>(), title, message)) return false;
    if (title.size() > titleLength) {
        message = "\"title\" is longer than 60 characters";
        return false;
    }
    const json none = json::array();
    const json& units = j.contains("units") ? j["units"] : none;
    const json& towers = j.contains("towers") ? j["towers"] : none;
    const json& keptUnits = j.contains("kept_unit_slots") ? j["kept_unit_slots"] : none;
    const json& keptTowers = j.contains("kept_tower_slots") ? j["kept_tower_slots"] : none;
    if (!units.is_array() || units.size() > maxUnits || !towers.is_array() || towers.size() > maxTowers) {
        message = "\"units\" and \"towers\" must be lists of at most 6";
        return false;
    }
    if (!keptUnits.is_array() || units.size() + keptUnits.size() > maxUnits || !keptTowers.is_array() ||
        towers.size() + keptTowers.size() > maxTowers) {
        message = "\"kept_unit_slots\" and \"kept_tower_slots\" fill at most the six slots";
        return false;
    }
    // a plant without towers has no tower lines to keep them in
    if (towers.empty() && !keptTowers.empty()) {
        message = "\"kept_tower_slots\" needs at least one tower";
        return false;
    }

    std::memset(plant.title, ' ', titleLength);
    std::memcpy(plant.title, title.data(), title.size());
    plant.unitCount = static_cast<int16_t>(units.size());
    plant.towerCount = static_cast<int16_t>(towers.size());
    for (int slot = 0; slot < maxUnits; ++slot)
        for (const DesignField& field : designFields) field.Store(slot, 0.0f);
    // slot i holds unit i + 1, the kept slots follow the units
    for (size_t u = 0; u < maxUnits; ++u) {
        const int slot = static_cast<int>(u);
        if (u < units.size()) {
            if (!ReadValues(units[u], false, slot, false, "unit " + std::to_string(u + 1), message)) return false;
            continue;
        }
        const size_t kept = u - units.size();
        if (kept < keptUnits.size() &&
            !ReadValues(keptUnits[kept], false, slot, true, "kept unit slot " + std::to_string(u + 1), message))
            return false;
    }
    for (size_t t = 0; t < maxTowers; ++t) {
        const int slot = static_cast<int>(t);
        Tower& tower = plant.towerTable[t];
        for (int16_t& unitNumber : tower.units) unitNumber = 0;
        tower.draft = 'M';
        const std::string where = "tower " + std::to_string(t + 1);
        if (t >= towers.size()) {
            const size_t kept = t - towers.size();
            if (kept < keptTowers.size() &&
                !ReadValues(keptTowers[kept], true, slot, true, "kept tower slot " + std::to_string(t + 1), message))
                return false;
            continue;
        }
        const json& object = towers[t];
        if (!ReadValues(object, true, slot, false, where, message)) return false;
        if (!object.contains("draft") || !object["draft"].is_string() ||
            (object["draft"] != "natural" && object["draft"] != "mechanical")) {
            message = where + ": \"draft\" must be \"natural\" or \"mechanical\"";
            return false;
        }
        tower.draft = object["draft"] == "natural" ? 'N' : 'M';
        const json& slots = object.contains("unit_slots") ? object["unit_slots"] : none;
        if (!slots.is_array() || slots.size() > static_cast<size_t>(plant.unitCount)) {
            message = where + ": \"unit_slots\" must be a list of at most as many unit numbers as units";
            return false;
        }
        for (size_t s = 0; s < slots.size(); ++s) {
            if (!slots[s].is_number_integer() || slots[s].get<int64_t>() < 0 || slots[s].get<int64_t>() > 6) {
                message = where + ": \"unit_slots\" holds unit numbers 0 to 6";
                return false;
            }
            tower.units[s] = static_cast<int16_t>(slots[s].get<int64_t>());
        }
    }
    return true;
}

bool SaveRecord(const std::string& dir, const std::string& name)
{
    return InDirectory(dir, [&] { return SavePlantFile(name.c_str()) && plant.errorCode == noError; });
}

bool ReadJson(const std::string& path, const std::string& bytes, std::string& message)
{
    json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded()) {
        message = path + ": not valid JSON";
        return false;
    }
    const Plant before = plant;
    if (!JsonToRecord(j, message)) {
        plant = before;
        message = path + ": " + message;
        return false;
    }
    // through a plant file and the program's reader, so every range rule applies
    PrivateDir dir;
    const std::string name = PlantFileName(path);
    std::string saved;
    if (dir.path().empty() || !SaveRecord(dir.path(), name) ||
        !ReadBytes(dir.path() + "/" + name, saved, message)) {
        message = path + ": cannot write a private copy in the temporary directory";
        return false;
    }
    return ReadPcsBytes(path, saved, message);
}

}  // namespace

std::string LastScreenLine()
{
    for (int r = screenRows - 1; r >= 0; --r) {
        std::string line(reinterpret_cast<const char*>(screen.cells[r]), screenColumns);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) return line;
    }
    return std::string();
}

std::string ErrorLine()
{
    ClearScreen();
    ShowErrorMessage();
    return LastScreenLine();
}

std::string PlantFileName(const std::string& path)
{
    std::string stem = fs::path(path).stem().string();
    std::string name;
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 8)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty()) name = "PLANT";
    return name + ".PCS";
}

bool IsJsonPath(const std::string& path, bool& isJson, std::string& message)
{
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    isJson = ext == ".json";
    if (isJson || ext == ".pcs") return true;
    message = path + ": a plant is a .PCS or a .json file";
    return false;
}

bool LoadPlant(const std::string& path, std::string& message)
{
    bool isJson = false;
    if (!IsJsonPath(path, isJson, message)) return false;
    std::string bytes;
    if (!ReadBytes(path, bytes, message)) return false;
    return isJson ? ReadJson(path, bytes, message) : ReadPcsBytes(path, bytes, message);
}

nlohmann::ordered_json PlantToJson()
{
    const int unitCount = std::clamp<int>(plant.unitCount, 0, maxUnits);
    const int towerCount = std::clamp<int>(plant.towerCount, 0, maxTowers);
    json j;
    j["title"] = TitleToJsonText(plant.title, TrimmedLength(plant.title, titleLength));
    j["units"] = json::array();
    for (int u = 0; u < unitCount; ++u) j["units"].push_back(ValuesToJson(0, unitFieldCount, u, false));
    j["towers"] = json::array();
    for (int t = 0; t < towerCount; ++t) {
        const Tower& tower = plant.towerTable[t];
        json object;
        object["draft"] = tower.draft == 'N' ? "natural" : "mechanical";
        object["unit_slots"] = json::array();
        for (int s = 0; s < unitCount; ++s) object["unit_slots"].push_back(tower.units[s]);
        const json values = ValuesToJson(unitFieldCount, fieldCount, t, false);
        for (const auto& [key, value] : values.items()) object[key] = value;
        j["towers"].push_back(object);
    }
    // spare slots are kept only when they hold something, so that the plant converts back exactly
    json keptUnits = json::array();
    for (int u = unitCount; u < maxUnits; ++u) keptUnits.push_back(ValuesToJson(0, unitFieldCount, u, true));
    while (!keptUnits.empty() && AllZero(keptUnits.back())) keptUnits.erase(keptUnits.end() - 1);
    if (!keptUnits.empty()) j["kept_unit_slots"] = keptUnits;
    if (towerCount > 0) {
        json keptTowers = json::array();
        for (int t = towerCount; t < maxTowers; ++t)
            keptTowers.push_back(ValuesToJson(unitFieldCount, fieldCount, t, true));
        while (!keptTowers.empty() && AllZero(keptTowers.back())) keptTowers.erase(keptTowers.end() - 1);
        if (!keptTowers.empty()) j["kept_tower_slots"] = keptTowers;
    }
    return j;
}

bool PlantFileBytes(std::string& bytes, std::string& message)
{
    PrivateDir dir;
    const std::string name = "PLANT.PCS";
    if (dir.path().empty() || !SaveRecord(dir.path(), name) || !ReadBytes(dir.path() + "/" + name, bytes, message)) {
        message = "cannot write a plant file in the temporary directory";
        return false;
    }
    return true;
}
