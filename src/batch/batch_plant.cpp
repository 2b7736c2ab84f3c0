#include "batch/batch_plant.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "plant/design_field.h"

#include "model/error_codes.h"
#include "plant/plant_format.h"
#include "plant/plant_json.h"
#include "plant/plant_load.h"
#include "study/case_study.h"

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

bool LoadPlant(const std::string& given, Plant& loaded, std::string& message)
{
    std::string why;
    const std::string path = FoundPath(given, why);
    PlantLoad load = LoadPlantPath(path);
    if (load.fault != LoadFault::noFault) {
        message = given + ": " + load.message + why;
        return false;
    }
    if (!load.ok()) {
        // where in the file, the editor's message for a value out of range, then the error line
        bool json = false;
        PlantPathKind(path, json);
        const std::string where = load.status.line > 0 ? Where(load.status, json) : std::string();
        const std::string at = path + ": " + (where.empty() ? where : where + ": ");
        // the error line as the screen shows it, without the blanks of its message field
        std::string errorLine = ErrorLine(load.status.code);
        errorLine.erase(errorLine.find_last_not_of(' ') + 1);
        if (load.status.code == specificationError) message = at + load.status.refusal + "\n" + path + ": " + errorLine;
        else message = at + errorLine;
        return false;
    }
    loaded = load.plant;
    return true;
}

nlohmann::ordered_json DesignJson(const Plant& p)
{
    return PlantToJson(p.design);
}

std::string PlantFileText(const Plant& p)
{
    return PlantFileBytes(p.design);
}
