#include "api/operating_values.h"

#include <string>

#include "text/error_line.h"
#include "text/utf8.h"

namespace brona::detail {

brona::Status OperatingKey(const Plant& p, std::string_view key, UnitSystem units, InputColumn& column)
{
    // the case lists' columns, less those that are no operating value (case, hours, time, kept)
    const std::string name(key);
    const ColumnMatch match = FindColumn(p, key, column, units);
    if (match.fault == ColumnMatch::missingSlot) return StatusOf(brona::ErrorCode::unknownKey, MissingSlotText(match), name);
    if (match.fault != ColumnMatch::found || column.Carried()) {
        std::string why = "no operating value \"" + EchoedText(name) + "\"";
        if (match.fault == ColumnMatch::unknownName) why += UnknownNameHint(p, name, units);
        return StatusOf(brona::ErrorCode::unknownKey, why, name);
    }
    return brona::Status{};
}

brona::Status SetOperatingValue(Plant& p, std::string_view key, std::string_view text, bool& stored)
{
    stored = false;
    InputColumn column{};
    if (brona::Status known = OperatingKey(p, key, UnitSystem::ip, column); !known.ok()) return known;
    std::string why;
    switch (ChangeOperatingValue(p, column, std::string(text), why)) {
    case ValueChange::stored: stored = true; return brona::Status{};
    case ValueChange::ignored: return brona::Status{};
    case ValueChange::refused: break;
    }
    return StatusOf(brona::ErrorCode::refusedValue, why, std::string(key));
}

}  // namespace brona::detail
