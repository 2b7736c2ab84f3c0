#include "api/operating_values.h"

#include <string>

#include "text/error_line.h"
#include "text/utf8.h"

namespace brona::detail {

brona::Status OperatingKey(const Plant& p, std::string_view key, UnitSystem units, InputColumn& column)
{
    // the case lists' columns, less those that are no operating value (case, hours, time, kept)
    const std::string name(key);
    brona::Status found = FindColumn(p, key, column, units);
    if (found.slot > 0) return found;  // a unit or tower the plant lacks
    if (!found.ok() || column.Carried()) {
        std::string why = "no operating value \"" + EchoedText(name) + "\"";
        if (!found.ok()) why += UnknownNameHint(p, name, units);
        return StatusOf(brona::ErrorCode::unknownKey, why, name);
    }
    return found;
}

brona::Status SetOperatingValue(Plant& p, std::string_view key, std::string_view text, bool& stored)
{
    stored = false;
    InputColumn column{};
    if (brona::Status known = OperatingKey(p, key, UnitSystem::ip, column); !known.ok()) return known;
    brona::Status changed = ChangeOperatingValue(p, column, std::string(text), stored);
    if (!changed.ok()) changed.field = std::string(key);
    return changed;
}

}  // namespace brona::detail
