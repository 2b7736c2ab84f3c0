#include "api/operating_values.h"

#include <string>

#include "model/operation_changes.h"
#include "study/case_changes.h"
#include "study/case_study.h"

namespace {

enum class Kind { river, dryBulb, wetBulb, load, level, cleanliness, ccwFlow, makeupFlow, capability, split, bypass };

struct KeyName {
    const char* name;  // the whole key, or the part behind "uN_" or "tN_"
    Kind kind;
};
constexpr KeyName plantKeys[] = {{"river", Kind::river}, {"dry_bulb", Kind::dryBulb}, {"wet_bulb", Kind::wetBulb}};
constexpr KeyName unitKeys[] = {{"load", Kind::load},
                                {"level", Kind::level},
                                {"cleanliness", Kind::cleanliness},
                                {"ccw_flow", Kind::ccwFlow},
                                {"makeup_flow", Kind::makeupFlow}};
constexpr KeyName towerKeys[] = {{"capability", Kind::capability}, {"split", Kind::split}, {"bypass", Kind::bypass}};

// The kind and slot (0-based, -1 for the plant's) of a key; false with the message.
bool ParseKey(const Plant& p, std::string_view key, Kind& kind, int& slot, std::string& message)
{
    slot = -1;
    for (const KeyName& k : plantKeys)
        if (key == k.name) {
            kind = k.kind;
            return true;
        }
    // uN_... and tN_... with N = 1..6
    if (key.size() > 3 && (key[0] == 'u' || key[0] == 't') && key[1] >= '1' && key[1] <= '6' && key[2] == '_') {
        const bool isUnit = key[0] == 'u';
        const std::string_view suffix = key.substr(3);
        auto find = [&](const auto& table) {
            for (const KeyName& k : table)
                if (suffix == k.name) {
                    kind = k.kind;
                    return true;
                }
            return false;
        };
        if (isUnit ? find(unitKeys) : find(towerKeys)) {
            slot = key[1] - '1';
            const int have = isUnit ? p.design.unitCount : p.design.towerCount;
            if (slot < have) return true;
            message = "the plant has " + std::to_string(have) + (isUnit ? " unit" : " tower") + (have == 1 ? "" : "s");
            return false;
        }
    }
    message = "no operating value \"";
    message.append(key).append("\"");
    return false;
}

// The rule's message on one line.
std::string Joined(const char* message)
{
    std::string text(message);
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
}

// Applies the rule of the kind's dialog; nullptr when stored.
const char* Change(Plant& p, Kind kind, int slot, float v)
{
    const int at = slot < 0 ? 0 : slot;
    const UnitDesign& design = p.design.units[at];
    UnitOperation& unit = p.operation.units[at];
    TowerOperation& tower = p.operation.towers[at];
    PlantOperation& operation = p.operation;
    switch (kind) {
    case Kind::river: return ChangeRiverTemp(operation, v);
    case Kind::dryBulb: return ChangeAirTemps(operation, v, operation.wetBulb);
    case Kind::wetBulb: return ChangeAirTemps(operation, operation.dryBulb, v);
    case Kind::load: return ChangeUnitLoad(design, unit, v);
    case Kind::level: return ChangeUnitLevel(design, unit, v);
    case Kind::cleanliness: return ChangeUnitCleanliness(design, unit, v);
    case Kind::ccwFlow: return ChangeCondenserFlow(design, unit, v);
    case Kind::makeupFlow: return ChangeMakeupFlow(design, unit, v);
    case Kind::capability: return ChangeTowerCapability(tower, v);
    case Kind::split: return ChangeTowerSplit(tower, v);
    case Kind::bypass: return ChangeTowerBypass(tower, v);
    }
    return nullptr;
}

}  // namespace

OperatingSet SetOperatingValue(Plant& p, std::string_view key, std::string_view text)
{
    Kind kind{};
    int slot = -1;
    std::string message;
    if (!ParseKey(p, key, kind, slot, message)) return {SetOutcome::unknownKey, message};
    // the air and the makeup are asked only of a plant with towers
    const bool asked =
        p.design.towerCount != 0 || (kind != Kind::dryBulb && kind != Kind::wetBulb && kind != Kind::makeupFlow);
    if (!asked) return {SetOutcome::ignored, std::string()};
    float v = 0.0f;
    if (!CellNumber(std::string(text), v)) {
        std::string why(1, '"');
        why.append(text).append("\" is not a number");
        return {SetOutcome::refused, why};
    }
    if (const char* why = Change(p, kind, slot, v)) {
        // a load's refusal names the unit's range, as the batch tool's does
        if (kind == Kind::load || kind == Kind::level)
            return {SetOutcome::refused, LoadRefusal(why, p.design.units[slot], kind == Kind::level)};
        return {SetOutcome::refused, Joined(why)};
    }
    return {SetOutcome::stored, std::string()};
}
