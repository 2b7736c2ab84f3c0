#include "api/operating_values.h"

#include <string>

#include "text/utf8.h"

namespace brona::detail {

bool OperatingKey(const Plant& p, std::string_view key, UnitSystem units, InputColumn& column, std::string& why)
{
    // the case lists' columns, less those that are no operating value (case, hours, time, kept)
    const ColumnMatch match = FindColumn(p, key, column, units);
    if (match.fault == ColumnMatch::missingSlot) {
        why = MissingSlotText(match);
        return false;
    }
    if (match.fault != ColumnMatch::found || column.Carried()) {
        const std::string name(key);
        why = "no operating value \"" + EchoedText(name) + "\"";
        if (match.fault == ColumnMatch::unknownName) why += UnknownNameHint(p, name, units);
        return false;
    }
    return true;
}

OperatingSet SetOperatingValue(Plant& p, std::string_view key, std::string_view text)
{
    InputColumn column{};
    std::string why;
    if (!OperatingKey(p, key, UnitSystem::ip, column, why)) return {SetOutcome::unknownKey, why};
    switch (ChangeOperatingValue(p, column, std::string(text), why)) {
    case ValueChange::stored: return {SetOutcome::stored, std::string()};
    case ValueChange::ignored: return {SetOutcome::ignored, std::string()};
    case ValueChange::refused: break;
    }
    return {SetOutcome::refused, why};
}

}  // namespace brona::detail
