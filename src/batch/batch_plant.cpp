#include "batch/batch_plant.h"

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

bool LoadPlant(const std::string& path, std::string& message)
{
    PlantLoad load = LoadPlantPath(path);
    if (load.fault != LoadFault::noFault) {
        message = path + ": " + load.message;
        return false;
    }
    plant.errorCode = load.status.code;
    if (!load.ok()) {
        // the editor's message for a value out of range, then the error line
        message.clear();
        if (load.status.code == specificationError) message += path + ": " + load.status.refusal + "\n";
        message += path + ": " + ErrorLine();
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
