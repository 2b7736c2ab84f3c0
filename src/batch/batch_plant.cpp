#include "batch/batch_plant.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plant/plant_io.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/error_messages.h"
#include "shell/format.h"
#include "shell/numbers.h"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr size_t largestPlantFile = 1 << 20;  // bytes; a plant file holds at most 28 short lines

// One design value: its JSON key (with its unit), the decimals the plant file keeps (0 = whole
// number) and where it lives in the record. The order is the file's line order.
struct UnitField {
    const char* key;
    int decimals;
    int16_t Unit::*whole;
    float Unit::*real;
};
const UnitField unitFields[] = {
    {"design_load_mw", 0, &Unit::designLoad, nullptr},
    {"max_load_mw", 0, &Unit::maxLoad, nullptr},
    {"design_backpressure_inhg", 1, nullptr, &Unit::designBackpressure},
    {"max_backpressure_inhg", 1, nullptr, &Unit::maxBackpressure},
    {"design_heat_rate_btu_per_kwh", 0, nullptr, &Unit::designHeatRate},
    {"design_cleanliness", 2, nullptr, &Unit::designCleanliness},
    {"design_ccw_flow_gpm", 0, nullptr, &Unit::designFlow},
    {"design_inlet_temp_f", 1, nullptr, &Unit::designInletTemp},
};

struct TowerField {
    const char* key;
    int decimals;
    float Tower::*real;
};
const TowerField towerFields[] = {
    {"design_flow_gpm", 0, &Tower::designFlow},
    {"design_hot_temp_f", 1, &Tower::designHotTemp},
    {"design_cold_temp_f", 1, &Tower::designColdTemp},
    {"design_dry_bulb_f", 1, &Tower::designDryBulb},
    {"design_wet_bulb_f", 1, &Tower::designWetBulb},
};

// The value as the plant file writes it (8 columns), as a JSON number; null when it does not fit.
json FileNumber(double value, int decimals)
{
    char text[64] = {};
    FormatReal(text, value, 8, decimals);
    if (std::strchr(text, '*') != nullptr) return nullptr;
    if (decimals == 0) return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
    return std::strtod(text, nullptr);
}

float UnitValue(const Unit& unit, const UnitField& f)
{
    return f.whole != nullptr ? static_cast<float>(unit.*f.whole) : unit.*f.real;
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
// The others are taken from the file too, so that the plant converts back to the same bytes.
void KeepSpareSlots(const std::string& bytes)
{
    std::vector<std::string> lines = FileLines(bytes);
    size_t first = 3 + 2 * static_cast<size_t>(plant.towerCount);
    size_t unitLines = std::size(unitFields);
    for (size_t k = 0; k < unitLines && first + k < lines.size(); ++k) {
        float slots[6];
        SixSlots(lines[first + k], slots);
        for (int u = plant.unitCount; u < maxUnits; ++u) {
            Unit& unit = plant.unitTable[u];
            const UnitField& f = unitFields[k];
            if (f.whole != nullptr)
                unit.*f.whole = SaturateInt16(RoundHalfAway(slots[u]));
            else
                unit.*f.real = slots[u];
        }
    }
    if (plant.towerCount == 0) return;
    first += unitLines;
    for (size_t k = 0; k < std::size(towerFields) && first + k < lines.size(); ++k) {
        float slots[6];
        SixSlots(lines[first + k], slots);
        for (int t = plant.towerCount; t < maxTowers; ++t) plant.towerTable[t].*towerFields[k].real = slots[t];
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

// Text of the title: bytes 0 to 255 as the characters U+0000 to U+00FF, so every title survives.
std::string TitleToUtf8(const char* title, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(title[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool TitleFromUtf8(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

json UnitToJson(const Unit& unit)
{
    json j;
    for (const UnitField& f : unitFields) j[f.key] = FileNumber(UnitValue(unit, f), f.decimals);
    return j;
}

json TowerToJson(const Tower& tower)
{
    json j;
    for (const TowerField& f : towerFields) j[f.key] = FileNumber(tower.*f.real, f.decimals);
    return j;
}

bool AllZero(const json& object)
{
    for (const auto& [key, value] : object.items())
        if (!(value.is_number() && value.get<double>() == 0.0)) return false;
    return true;
}

// Checks one JSON object against its keys; every key must be present and be a number that fits
// the plant file's 8 columns.
template <typename Field, typename Store>
bool ReadNumbers(const json& object, const Field* fields, size_t n, const std::string& where, Store store,
                 std::string& message, bool towerKeys = false)
{
    if (!object.is_object()) {
        message = where + " is not an object";
        return false;
    }
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (size_t k = 0; k < n; ++k) known = known || key == fields[k].key;
        if (!known && !(towerKeys && (key == "draft" || key == "unit_slots"))) {
            message = where + ": unknown key \"" + key + "\"";
            return false;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const char* key = fields[k].key;
        if (!object.contains(key) || !object[key].is_number()) {
            message = where + ": \"" + key + "\" must be a number";
            return false;
        }
        double x = object[key].get<double>();
        if (FileNumber(x, fields[k].decimals).is_null()) {
            message = where + ": \"" + key + "\" does not fit a plant file";
            return false;
        }
        store(fields[k], x);
    }
    return true;
}

bool SetUnit(Unit& unit, const json& object, const std::string& where, std::string& message)
{
    return ReadNumbers(object, unitFields, std::size(unitFields), where,
                       [&](const UnitField& f, double x) {
                           if (f.whole != nullptr)
                               unit.*f.whole = SaturateInt16(RoundHalfAway(x));
                           else
                               unit.*f.real = static_cast<float>(x);
                       },
                       message);
}

bool SetTower(Tower& tower, const json& object, const std::string& where, std::string& message, bool active)
{
    return ReadNumbers(object, towerFields, std::size(towerFields), where,
                       [&](const TowerField& f, double x) { tower.*f.real = static_cast<float>(x); }, message,
                       active);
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
    if (!j.contains("title") || !j["title"].is_string() || !TitleFromUtf8(j["title"].get<std::string>(), title)) {
        message = "\"title\" must be a text of characters U+0000 to U+00FF";
        return false;
    }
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

    std::memset(plant.title, ' ', titleLength);
    std::memcpy(plant.title, title.data(), title.size());
    plant.unitCount = static_cast<int16_t>(units.size());
    plant.towerCount = static_cast<int16_t>(towers.size());
    // slot i holds unit i + 1, the kept slots follow the units
    for (size_t u = 0; u < maxUnits; ++u) {
        Unit& unit = plant.unitTable[u];
        for (const UnitField& f : unitFields) {
            if (f.whole != nullptr) unit.*f.whole = 0;
            else unit.*f.real = 0.0f;
        }
        const std::string where = "unit " + std::to_string(u + 1);
        if (u < units.size()) {
            if (!SetUnit(unit, units[u], where, message)) return false;
            continue;
        }
        const size_t kept = u - units.size();
        if (kept < keptUnits.size() &&
            !SetUnit(unit, keptUnits[kept], "kept unit slot " + std::to_string(u + 1), message))
            return false;
    }
    for (size_t t = 0; t < maxTowers; ++t) {
        Tower& tower = plant.towerTable[t];
        for (const TowerField& f : towerFields) tower.*f.real = 0.0f;
        for (int16_t& slot : tower.units) slot = 0;
        tower.draft = 'M';
        const std::string where = "tower " + std::to_string(t + 1);
        if (t >= towers.size()) {
            const size_t kept = t - towers.size();
            if (kept < keptTowers.size() &&
                !SetTower(tower, keptTowers[kept], "kept tower slot " + std::to_string(t + 1), message, false))
                return false;
            continue;
        }
        const json& object = towers[t];
        if (!SetTower(tower, object, where, message, true)) return false;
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
            tower.units[s] = static_cast<int16_t>(slots[s].get<int>());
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
    if (!JsonToRecord(j, message)) {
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
    json j;
    j["title"] = TitleToUtf8(plant.title, static_cast<int>(std::string(plant.title, titleLength).find_last_not_of(' ') + 1));
    j["units"] = json::array();
    for (int u = 0; u < plant.unitCount; ++u) j["units"].push_back(UnitToJson(plant.unitTable[u]));
    j["towers"] = json::array();
    for (int t = 0; t < plant.towerCount; ++t) {
        const Tower& tower = plant.towerTable[t];
        json object;
        object["draft"] = tower.draft == 'N' ? "natural" : "mechanical";
        object["unit_slots"] = json::array();
        for (int s = 0; s < plant.unitCount; ++s) object["unit_slots"].push_back(tower.units[s]);
        const json values = TowerToJson(tower);
        for (const auto& [key, value] : values.items()) object[key] = value;
        j["towers"].push_back(object);
    }
    // spare slots are kept only when they hold something, so that the plant converts back exactly
    json keptUnits = json::array();
    for (int u = plant.unitCount; u < maxUnits; ++u) keptUnits.push_back(UnitToJson(plant.unitTable[u]));
    while (!keptUnits.empty() && AllZero(keptUnits.back())) keptUnits.erase(keptUnits.end() - 1);
    if (!keptUnits.empty()) j["kept_unit_slots"] = keptUnits;
    if (plant.towerCount > 0) {
        json keptTowers = json::array();
        for (int t = plant.towerCount; t < maxTowers; ++t) keptTowers.push_back(TowerToJson(plant.towerTable[t]));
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
