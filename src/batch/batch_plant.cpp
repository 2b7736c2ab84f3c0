#include "batch/batch_plant.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "plant/design_field.h"

#include "plant/plant_format.h"
#include "plant/plant_json.h"
#include "plant/plant_load.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/error_messages.h"
#include "shell/program_plant.h"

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

bool IsJsonPath(const std::string& path, bool& isJson, std::string& message)
{
    if (PlantPathKind(path, isJson)) return true;
    message = path + ": " + notAPlantPath;
    return false;
}

namespace {

// The file a path names, or where none is there the one file of its folder whose name differs only
// in letter case (EXAMPLE.PCS for example.pcs), as the program finds its files. Several such files:
// none is taken, and why is said.
std::string FoundPath(const std::string& path, std::string& why)
{
    namespace fs = std::filesystem;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
    std::error_code error;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = lower(target.filename().string());
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (lower(it->path().filename().string()) == wanted) found.push_back(it->path().filename().string());
    if (found.size() == 1) return target.has_parent_path() ? (folder / found[0]).string() : found[0];
    if (found.size() > 1) {
        std::sort(found.begin(), found.end());
        why = " (";
        for (size_t i = 0; i < found.size(); ++i) why += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
        why += " differ only in letter case)";
    }
    return path;
}

// Where a plant file goes wrong: "line 6 (design_load_mw, unit 1)"; in a JSON plant, whose lines
// are not the file's, the key: "key design_load_mw, unit 1".
std::string Where(const PlantFileStatus& status, bool json)
{
    if (status.field == nullptr) return json ? std::string() : "line " + std::to_string(status.line);
    bool tower = std::string(status.field) == draftName || std::string(status.field) == unitSlotsName;
    for (const DesignField& f : designFields)
        if (std::string(status.field) == f.key) tower = f.OfTowers();
    std::string what = status.field;
    if (status.slot > 0) what += (tower ? ", tower " : ", unit ") + std::to_string(status.slot);
    return json ? "key " + what : "line " + std::to_string(status.line) + " (" + what + ")";
}

}  // namespace

bool LoadPlant(const std::string& given, std::string& message)
{
    std::string why;
    const std::string path = FoundPath(given, why);
    PlantLoad load = LoadPlantPath(path);
    if (load.fault != LoadFault::noFault) {
        message = given + ": " + load.message + why;
        return false;
    }
    plant.errorCode = load.status.code;
    if (!load.ok()) {
        // where in the file, the editor's message for a value out of range, then the error line
        bool json = false;
        PlantPathKind(path, json);
        const std::string where = load.status.line > 0 ? Where(load.status, json) : std::string();
        const std::string at = path + ": " + (where.empty() ? where : where + ": ");
        if (load.status.code == specificationError) message = at + load.status.refusal + "\n" + path + ": " + ErrorLine();
        else message = at + ErrorLine();
        return false;
    }
    plant = load.plant;
    return true;
}

nlohmann::ordered_json PlantToJson()
{
    return PlantToJson(plant.design);
}

bool PlantFileBytes(std::string& bytes, std::string&)
{
    bytes = PlantFileBytes(plant.design);
    return true;
}
