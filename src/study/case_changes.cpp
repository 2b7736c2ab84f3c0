#include "study/case_changes.h"

#include <cstdio>
#include <initializer_list>

#include "model/operation_changes.h"
#include "text/current_values.h"
#include "text/error_line.h"

namespace brona::detail {

namespace {

using Kind = InputColumn::Kind;

std::string Joined(const char* message)
{
    std::string text(message);
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
}

std::string Trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// One value of an entry: the case's cell, or the value the dialog holds.
struct Entry {
    float value = 0.0f;
    size_t column = 0;     // the cell's column, when given
    bool given = false;
    std::string heldName;  // the held value's column name and its text as the dialog shows it
    std::string shown;
};

class DialogCase {
public:
    DialogCase(Plant& state, const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
               std::string& message, CaseRefusal* refusal)
        : design_(state.design), operation_(state.operation), units_(state.design.unitCount),
          towers_(state.design.towerCount), columns_(columns), cells_(cells), row_(row), line_(line), message_(message),
          refusal_(refusal)
    {
    }

    bool Apply()
    {
        return LoadDialog() && FlowDialog() && TowerDialog() && WeatherDialog();
    }

private:
    // The non-empty cell of a column, nullptr when the case gives none.
    const std::string* Cell(Kind kind, int index, size_t& at) const
    {
        for (size_t c = 0; c < columns_.size(); ++c)
            if (columns_[c].kind == kind && columns_[c].index == index && c < cells_.size() && !cells_[c].empty()) {
                at = c;
                return &cells_[c];
            }
        return nullptr;
    }

    bool Gives(Kind kind, int index) const
    {
        size_t at = 0;
        return Cell(kind, index, at) != nullptr;
    }

    // A dialog opens when the case gives any of its values.
    bool Opens(std::initializer_list<Kind> kinds) const
    {
        for (const InputColumn& c : columns_)
            for (Kind k : kinds)
                if (c.kind == k && Gives(k, c.index)) return true;
        return false;
    }

    // column: the one at fault; held: the key of a held value at fault, whose refusal keeps where
    bool Fail(const std::string& where, const std::string& why, const std::string& column = std::string(),
              const std::string& held = std::string())
    {
        message_ = where + ": " + why;
        if (refusal_ != nullptr) *refusal_ = column.empty() && !held.empty() ? CaseRefusal{held, message_} : CaseRefusal{column, why};
        return false;
    }

    std::string HeldAt(const Entry& e) const
    {
        return (row_ > 0 ? RowAt(row_, line_) + ", " : std::string()) + "held value " + e.heldName + " " + e.shown;
    }

    std::string ColumnOf(const Entry& e) const { return e.given ? columns_[e.column].name : std::string(); }

    // A refusal's rule names its bounds in the program's units: the SI cells of the entries
    // refused say what they were in them, " (60 C is 140 F)".
    std::string SiNote(std::initializer_list<const Entry*> entries) const
    {
        std::string notes;
        for (const Entry* e : entries) {
            if (!e->given) continue;
            const std::string note = SiCellNote(columns_[e->column], cells_[e->column], e->value);
            if (!note.empty()) notes += (notes.empty() ? "" : "; ") + note;
        }
        return notes.empty() ? notes : " (" + notes + ")";
    }

    // Where a refused value is: its column, or the held value the dialog would not take back.
    std::string Where(const Entry& e) const
    {
        return e.given ? CellAt(row_, line_, columns_[e.column].name) : HeldAt(e);
    }

    // The entry's value: the cell through the number reader, or the held value as a blank reply
    // reads it back from the field the dialog shows. A reply the dialog cannot read is no answer.
    bool Read(Kind kind, int index, ShownNumber shown, const std::string& heldName, Entry& e)
    {
        size_t at = 0;
        if (const std::string* cell = Cell(kind, index, at)) {
            e.given = true;
            e.column = at;
            if (InputNumber(columns_[at], *cell, e.value)) return true;
            return Fail(CellAt(row_, line_, columns_[at].name), "\"" + *cell + "\" is not a number", columns_[at].name);
        }
        e.heldName = heldName;
        e.shown = Trimmed(ShownText(shown));
        if (!BlankReplyValue(shown, e.value))
            return Fail((row_ > 0 ? RowAt(row_, line_) + ", " : std::string()) + "held value " + heldName,
                        "its dialog shows it as " + e.shown + ", which a blank reply cannot give back", std::string(),
                        heldName);
        return true;
    }

    bool Store(const Entry& e, const char* refusal)
    {
        return refusal == nullptr || Fail(Where(e), Joined(refusal) + SiNote({&e}), ColumnOf(e), e.heldName);
    }

    // One entry of n units or towers: every value read first, as the dialog reads the whole reply,
    // then stored in order; the first refusal ends the case.
    template <typename Shown>
    bool UnitEntry(Kind kind, const char* key, Shown shown,
                   const char* (*change)(const UnitDesign&, UnitOperation&, float))
    {
        std::vector<Entry> entries(static_cast<size_t>(units_));
        for (int u = 0; u < units_; ++u)
            if (!Read(kind, u, shown(operation_.units[u]), SlotColumn('u', u, key), entries[static_cast<size_t>(u)]))
                return false;
        for (int u = 0; u < units_; ++u) {
            const Entry& e = entries[static_cast<size_t>(u)];
            if (!Store(e, change(design_.units[u], operation_.units[u], e.value))) return false;
        }
        return true;
    }

    bool TowerEntry(Kind kind, const char* key, float TowerOperation::*field,
                    const char* (*change)(TowerOperation&, float))
    {
        std::vector<Entry> entries(static_cast<size_t>(towers_));
        for (int t = 0; t < towers_; ++t)
            if (!Read(kind, t, ShownFraction(operation_.towers[t].*field), SlotColumn('t', t, key),
                      entries[static_cast<size_t>(t)]))
                return false;
        for (int t = 0; t < towers_; ++t) {
            const Entry& e = entries[static_cast<size_t>(t)];
            if (!Store(e, change(operation_.towers[t], e.value))) return false;
        }
        return true;
    }

    // Loads (or levels), then cleanliness.
    bool LoadDialog()
    {
        if (!Opens({Kind::load, Kind::level, Kind::cleanliness})) return true;
        for (int u = 0; u < units_; ++u) {
            size_t a = 0, b = 0;
            if (Cell(Kind::load, u, a) && Cell(Kind::level, u, b))
                return Fail(CellAt(row_, line_, columns_[b].name), "a unit has a load or a level, not both",
                            columns_[b].name);
        }
        std::vector<Entry> loads(static_cast<size_t>(units_));
        for (int u = 0; u < units_; ++u) {
            const UnitOperation& unit = operation_.units[u];
            const Kind kind = Gives(Kind::level, u) ? Kind::level : Kind::load;
            if (!Read(kind, u, ShownLoad(unit), SlotColumn('u', u, unit.level == 0.0f ? "load" : "level"),
                      loads[static_cast<size_t>(u)]))
                return false;
        }
        for (int u = 0; u < units_; ++u) {
            const UnitDesign& design = design_.units[u];
            UnitOperation& unit = operation_.units[u];
            const Entry& e = loads[static_cast<size_t>(u)];
            // a level column takes only a level; the entry itself takes a level or a load
            const bool level = e.given && columns_[e.column].kind == Kind::level;
            const char* refusal = level ? ChangeUnitLevel(design, unit, e.value) : ChangeUnitLoad(design, unit, e.value);
            if (refusal != nullptr) return Fail(Where(e), LoadRefusal(refusal, design, level), ColumnOf(e), e.heldName);
        }
        return UnitEntry(Kind::cleanliness, "cleanliness",
                         [](const UnitOperation& u) { return ShownFraction(u.cleanliness); }, ChangeUnitCleanliness);
    }

    // Condenser flows (each lowers the makeup to it), then the makeup of a plant with towers; a
    // plant without towers has no makeup entry, so a makeup cell opens no dialog there.
    bool FlowDialog()
    {
        if (towers_ == 0 ? !Opens({Kind::ccwFlow}) : !Opens({Kind::ccwFlow, Kind::makeupFlow})) return true;
        if (!UnitEntry(Kind::ccwFlow, "ccw_flow", [](const UnitOperation& u) { return ShownFlow(u.ccwFlow); },
                       ChangeCondenserFlow))
            return false;
        if (towers_ == 0) return true;
        return UnitEntry(Kind::makeupFlow, "makeup_flow",
                         [](const UnitOperation& u) { return ShownFlow(u.makeupFlow); }, ChangeMakeupFlow);
    }

    bool TowerDialog()
    {
        if (!Opens({Kind::capability, Kind::split, Kind::bypass})) return true;
        return TowerEntry(Kind::capability, "capability", &TowerOperation::capability, ChangeTowerCapability) &&
               TowerEntry(Kind::split, "split", &TowerOperation::split, ChangeTowerSplit) &&
               TowerEntry(Kind::bypass, "bypass", &TowerOperation::bypass, ChangeTowerBypass);
    }

    // The river, then the air of a plant with towers, its two values stored together.
    bool WeatherDialog()
    {
        if (!Opens({Kind::river, Kind::dryBulb, Kind::wetBulb})) return true;
        Entry river;
        if (!Read(Kind::river, -1, ShownRiver(operation_.riverTemp), "river", river) ||
            !Store(river, ChangeRiverTemp(operation_, river.value)))
            return false;
        if (towers_ == 0) return true;
        Entry dry, wet;
        if (!Read(Kind::dryBulb, -1, ShownDryBulb(operation_.dryBulb), "dry_bulb", dry) ||
            !Read(Kind::wetBulb, -1, ShownWetBulb(operation_.wetBulb), "wet_bulb", wet))
            return false;
        const char* refusal = ChangeAirTemps(operation_, dry.value, wet.value);
        if (refusal == nullptr) return true;
        // the pair is refused as one, at the column given, or at both values when neither is
        const std::string where = dry.given || wet.given ? Where(dry.given ? dry : wet)
                                                         : HeldAt(dry) + " and wet_bulb " + wet.shown;
        return Fail(where, Joined(refusal) + SiNote({&dry, &wet}), dry.given || wet.given ? ColumnOf(dry.given ? dry : wet) : std::string(),
                    dry.heldName);
    }

    const PlantDesign& design_;
    PlantOperation& operation_;
    const int units_, towers_;
    const std::vector<InputColumn>& columns_;
    const CaseCells& cells_;
    int row_, line_;
    std::string& message_;
    CaseRefusal* refusal_;
};

}  // namespace

std::string LoadRefusal(const char* refusal, const UnitDesign& design, bool levelOnly)
{
    char range[96];
    const LoadRange loads = AllowedLoads(design);
    if (levelOnly)
        std::snprintf(range, sizeof range, " (a power level %.1f to %.1f, or 0 for the unit down)", leastLevel,
                      mostLevel);
    else
        std::snprintf(range, sizeof range, " (%d to %d MW, a power level %.1f to %.1f, or 0 for the unit down)",
                      loads.least, loads.most, leastLevel, mostLevel);
    return Joined(refusal) + range;
}

std::string RowAt(int row, int line)
{
    std::string where = "row " + std::to_string(row);
    if (line > 0 && line != row) where += " (line " + std::to_string(line) + ")";
    return where;
}

std::string CellAt(int row, int line, const std::string& column)
{
    return (row > 0 ? RowAt(row, line) + ", " : std::string()) + "column " + column;
}

std::string CellCountAt(int row, int line, size_t cells, size_t headerCells)
{
    return (row > 0 ? RowAt(row, line) : std::string("the case")) + " has " + std::to_string(cells) +
           " cells, the header " + std::to_string(headerCells);
}

brona::Status ApplyDialogChanges(Plant& state, const std::vector<InputColumn>& columns, const CaseCells& cells,
                                 int row, int line, CaseRefusal* refusal)
{
    std::string message;
    CaseRefusal at;
    if (DialogCase(state, columns, cells, row, line, message, &at).Apply()) return brona::Status{};
    if (refusal != nullptr) *refusal = at;
    return StatusOf(brona::ErrorCode::refusedValue, message, at.column);
}

std::string UnaskedCells(const PlantDesign& plant, const std::vector<InputColumn>& columns, const CaseCells& cells)
{
    std::string names;
    if (plant.towerCount > 0) return names;
    for (size_t c = 0; c < columns.size() && c < cells.size(); ++c)
        if (columns[c].kind == Kind::makeupFlow && !cells[c].empty()) names += (names.empty() ? "" : ", ") + columns[c].name;
    return names;
}

std::string UnaskedNote(const std::string& names, const std::string& outcome)
{
    return names + ": a plant without towers has no makeup; " + outcome;
}

void NoteUnaskedCells(const PlantDesign& plant, const std::vector<InputColumn>& columns, const CaseCells& cells,
                      Outcome& o)
{
    if (!o.errorMessage.empty()) return;
    const std::string names = UnaskedCells(plant, columns, cells);
    if (!names.empty()) o.errorMessage = UnaskedNote(names, "the value changes nothing");
}

}  // namespace brona::detail
