#include "batch/batch_plant.h"


#include <algorithm>

#include "plant/design_field.h"

#include "model/error_codes.h"
#include "plant/plant_format.h"
#include "plant/plant_json.h"
#include "plant/plant_load.h"
#include "study/case_study.h"
#include "text/error_line.h"

namespace brona::detail {

bool IsJsonPath(const std::string& path, bool& isJson, std::string& message)
{
    if (PlantPathKind(path, isJson)) return true;
    message = path + ": " + notAPlantPath;
    return false;
}

namespace {

// Where a plant file goes wrong: "line 6 (design_load_mw, unit 1)"; in a JSON plant, whose lines
// are not the file's, the key: "key design_load_mw, unit 1".
std::string Where(const PlantFileStatus& status, bool json)
{
    if (status.field.empty()) return json ? std::string() : "line " + std::to_string(status.line);
    bool tower = status.field == draftName || status.field == unitSlotsName;
    for (const DesignField& f : designFields)
        if (status.field == f.key) tower = f.OfTowers();
    std::string what = status.field;
    if (status.slot > 0) what += (tower ? ", tower " : ", unit ") + std::to_string(status.slot);
    return json ? "key " + what : "line " + std::to_string(status.line) + " (" + what + ")";
}

}  // namespace

bool LoadPlant(const std::string& given, Plant& loaded, std::string& message)
{
    std::string path;
    PlantLoad load = LoadPlantPath(given, &path);
    if (load.status.code == brona::ErrorCode::fileError || load.status.code == brona::ErrorCode::jsonError) {
        message = given + ": " + load.status.message;
        return false;
    }
    if (!load.ok()) {
        // where in the file, the editor's message for a value out of range, then the error line
        bool json = false;
        PlantPathKind(path, json);
        const std::string where = load.status.line > 0 ? Where(load.status, json) : std::string();
        const std::string at = path + ": " + (where.empty() ? where : where + ": ");
        // the error line as the screen shows it, without the blanks of its message field
        std::string errorLine = ErrorLine(ProgramCode(load.status));
        errorLine.erase(errorLine.find_last_not_of(' ') + 1);
        const std::string refusal = PlantRefusal(load.status);
        if (!refusal.empty()) message = at + refusal + "\n" + path + ": " + errorLine;
        else message = at + errorLine;
        return false;
    }
    loaded = load.value;
    return true;
}

std::string PlantFileRead(const std::string& path)
{
    std::string why;
    return FoundPlantPath(path, why);
}

nlohmann::ordered_json DesignJson(const Plant& p)
{
    return PlantToJson(p.design);
}

std::string PlantFileText(const Plant& p)
{
    return PlantFileBytes(p.design);
}

}  // namespace brona::detail
