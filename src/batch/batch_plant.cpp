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

brona::Result<bool> IsJsonPath(const std::string& path)
{
    bool isJson = false;
    if (PlantPathKind(path, isJson)) return {isJson, brona::Status{}};
    return {false, StatusOf(brona::ErrorCode::fileError, path + ": " + notAPlantPath)};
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

brona::Status LoadPlant(const std::string& given, Plant& loaded)
{
    std::string path;
    PlantLoad load = LoadPlantPath(given, &path);
    brona::Status& status = load.status;
    if (status.code == brona::ErrorCode::fileError || status.code == brona::ErrorCode::jsonError) {
        status.message = given + ": " + status.message;
        return status;
    }
    if (!load.ok()) {
        // where in the file, the editor's message for a value out of range, then the error line
        bool json = false;
        PlantPathKind(path, json);
        const std::string where = status.line > 0 ? Where(status, json) : std::string();
        const std::string at = path + ": " + (where.empty() ? where : where + ": ");
        // the error line as the screen shows it, without the blanks of its message field
        std::string errorLine = ErrorLine(ProgramCode(status));
        errorLine.erase(errorLine.find_last_not_of(' ') + 1);
        const std::string refusal = PlantRefusal(status);
        status.message = refusal.empty() ? at + errorLine : at + refusal + "\n" + path + ": " + errorLine;
        return status;
    }
    loaded = load.value;
    return status;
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
