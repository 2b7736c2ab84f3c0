#include "batch/batch_plant.h"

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

bool LoadPlant(const std::string& path, Plant& loaded, std::string& message)
{
    PlantLoad load = LoadPlantPath(path);
    if (load.fault != LoadFault::noFault) {
        message = path + ": " + load.message;
        return false;
    }
    if (!load.ok()) {
        // the editor's message for a value out of range, then the error line
        message.clear();
        if (load.status.code == specificationError) message += path + ": " + load.status.refusal + "\n";
        message += path + ": " + ErrorLine(load.status.code);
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
