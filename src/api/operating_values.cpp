/*
 * One function turns a key and a text into a change of the plant: FindColumn resolves the key,
 * ChangeOperatingValue applies the text, and either step's failure comes back as an outcome with
 * its message.
 */
#include "api/operating_values.h"

#include <string>

#include "study/case_study.h"

OperatingSet SetOperatingValue(Plant& p, std::string_view key, std::string_view text)
{
    // the case lists' columns, less those that are no operating value (case, hours, time, kept)
    InputColumn column{};
    const ColumnMatch match = FindColumn(p, key, column);
    if (match.fault == ColumnMatch::missingSlot) return {SetOutcome::unknownKey, MissingSlotText(match)};
    if (match.fault != ColumnMatch::found || column.Carried()) {
        std::string message = "no operating value \"";
        message.append(key).append("\"");
        return {SetOutcome::unknownKey, message};
    }
    std::string why;
    // Only a refusal leaves the switch, with its reason in why.
    switch (ChangeOperatingValue(p, column, std::string(text), why)) {
    case ValueChange::stored: return {SetOutcome::stored, std::string()};
    case ValueChange::ignored: return {SetOutcome::ignored, std::string()};
    case ValueChange::refused: break;
    }
    return {SetOutcome::refused, why};
}
