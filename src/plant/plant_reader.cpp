/*
 * Answers the editor's questions from the bytes of a plant file, one line to a question, and stops
 * at the first answer that fails. A Reader holds the position, the current line and the question's
 * place; each step sets that place, takes a line, and hands its numbers to the storing rules of
 * design_rules. Answers go straight into the caller's design, so a failure leaves the earlier ones
 * stored. ReadPlant runs one Reader per call and derives the operation afterwards; ParsePlantFile
 * does the same on the start plant.
 */
#include "plant/plant_reader.h"

#include "model/error_codes.h"
#include "plant/design_rules.h"
#include "plant/plant_lines.h"
#include "text/error_line.h"
#include "text/text.h"

namespace brona::detail {

namespace {

// One reading: the bytes, how far they are read, and the question being answered.
class Reader {
public:
    Reader(std::string_view bytes, PlantDesign& design, PlantReadObserver* observer)
        : bytes_(bytes), design_(design), observer_(observer)
    {
        FillBytes(line_, lineLength, ' ');
    }

    PlantFileStatus Run()
    {
        if (observer_ != nullptr) observer_->Begin();
        // The result is not looked at: false stands both for a failure and for a quiet end such as
        // a blank title, and status_ and unitCount tell them apart below.
        Dialogue();
        if (!status_.ok()) {
            design_.unitCount = 0;
            return status_;
        }
        if (design_.unitCount == 0) return Fault(noPlant);  // a blank title, or 0 units
        return status_;
    }

private:
    // The questions in the editor's order; false at the first answer that ends the reading.
    bool Dialogue()
    {
        At(titleName, 0);
        Ask(PlantQuestion::title, 0);
        if (!Answer(0)) return false;
        // Stored before it is tested, so a blank title replaces the one the design came with.
        MoveBytes(design_.title, line_, titleLength);
        if (TrimmedLength(design_.title, titleLength) == 0) {
            design_.unitCount = 0;
            return false;
        }

        At(unitCountName, 0);
        Ask(PlantQuestion::unitCount, 0);
        if (!Answer(1)) return false;
        switch (StoreCount(design_.unitCount, values_[0], 1, true)) {
        case CountAnswer::quit: return false;
        case CountAnswer::refused: return Refuse(PlantQuestion::unitCount, unitCountRefusal);
        case CountAnswer::accepted: break;
        }
        At(towerCountName, 0);
        Ask(PlantQuestion::towerCount, 0);
        if (!Answer(1)) return false;
        // Unlike the unit count, no answer here ends the reading quietly: a plant may have no
        // towers, and whatever is not accepted is a refusal.
        if (StoreCount(design_.towerCount, values_[0], 0, false) != CountAnswer::accepted)
            return Refuse(PlantQuestion::towerCount, towerCountRefusal);

        // The design passed in may hold another plant's links, so they are cleared before the
        // first tower's connections are stored.
        for (int u = 0; u < design_.unitCount; ++u) design_.units[u].towerLinks = 0;
        for (int t = 0; t < design_.towerCount; ++t) {
            TowerDesign& tower = design_.towers[t];
            At(draftName, t + 1);
            // Comes before Ask, which hands the design to the observer as it stands at that
            // moment.
            OfferDraft(tower);
            Ask(PlantQuestion::draft, t);
            // the first character of the line as it stands: no default, no upper-casing
            if (!Answer(0)) return false;
            if (!StoreDraft(tower, line_[0])) return Refuse(PlantQuestion::draft, draftRefusal);

            At(unitSlotsName, t + 1);
            Ask(PlantQuestion::connections, t);
            if (!Answer(design_.unitCount)) return false;
            if (const char* refusal = StoreConnections(design_, t, values_))
                return Refuse(PlantQuestion::connections, refusal);
        }

        if (observer_ != nullptr) observer_->ValuesBegin(false);
        // designFields has its unit fields first and its tower fields from unitFieldCount on;
        // without towers the reading ends before the tower lines.
        for (int f = 0; f < unitFieldCount; ++f)
            if (!DesignValue(f)) return false;
        if (design_.towerCount == 0) return true;
        if (observer_ != nullptr) observer_->ValuesBegin(true);
        for (int f = unitFieldCount; f < static_cast<int>(std::size(designFields)); ++f)
            if (!DesignValue(f)) return false;
        return true;
    }

    // Reads one design field, a number for each unit or tower. A negative result from
    // StoreDesignValues means all were taken; otherwise it is the index of the one refused, so
    // index 1 is reported as slot 2.
    bool DesignValue(int f)
    {
        const DesignField& field = designFields[f];
        At(field.key, 0);
        Ask(PlantQuestion::designValue, f);
        int count = field.OfTowers() ? design_.towerCount : design_.unitCount;
        if (!Answer(count)) return false;
        Range range{};
        int refused = StoreDesignValues(design_, field, values_, count, range);
        if (refused < 0) return true;
        slot_ = refused + 1;
        return Refuse(PlantQuestion::designValue, RangeMessage(field, refused, range));
    }

    // The next line into line_, and with count above 0 its first count numbers into values_.
    bool Answer(int count)
    {
        ++lineNumber_;
        int stored = 0;
        size_t used = 0;
        LineScan scan = ScanPlantLine(bytes_.substr(position_), used, line_, lineLength, stored);
        position_ += used;
        if (scan != LineScan::line) return Failed(readError);  // the file ends before the line does
        // Told before the numbers are parsed, so the observer gets even a line that then fails.
        if (observer_ != nullptr) observer_->Answer(std::string_view(line_, static_cast<size_t>(stored)));
        if (count == 0) return true;
        int16_t code = ParseAnswer(line_, stored, count, values_);
        return code == noError || Failed(code);
    }

    void At(const char* field, int slot)
    {
        field_ = field;
        slot_ = slot;
    }

    void Ask(PlantQuestion question, int index)
    {
        if (observer_ != nullptr) observer_->Ask(question, index, design_);
    }

    PlantFileStatus Fault(int16_t code)
    {
        status_ = CodeStatus(code);
        status_.line = lineNumber_;
        status_.field = field_ != nullptr ? field_ : "";
        status_.slot = slot_;
        return status_;
    }

    bool Failed(int16_t code)
    {
        Fault(code);
        return false;
    }

    bool Refuse(PlantQuestion question, const std::string& message)
    {
        if (observer_ != nullptr) observer_->Refuse(question, message);
        // Fault replaces the whole status, so the editor's message can only be put in after it.
        Fault(specificationError);
        status_.message = message;
        return false;
    }

    std::string_view bytes_;
    size_t position_ = 0;  // bytes read
    int lineNumber_ = 0;   // lines read, the one being read included
    PlantDesign& design_;
    PlantReadObserver* observer_;
    char line_[lineLength];
    // Only as many entries as the current question asked for belong to its answer.
    float values_[valueSlots] = {};
    const char* field_ = nullptr;
    int slot_ = 0;
    PlantFileStatus status_;
};

}  // namespace

PlantFileStatus ReadPlant(std::string_view bytes, Plant& p, PlantReadObserver* observer)
{
    PlantFileStatus status = Reader(bytes, p.design, observer).Run();
    if (status.ok()) ResetOperationsToDesign(p.design, p.operation);
    return status;
}

brona::Result<Plant> ParsePlantFile(std::string_view bytes)
{
    brona::Result<Plant> result{StartPlant(), {}};
    result.status = ReadPlant(bytes, result.value);
    return result;
}

// Tells a refusal by its wording: a message equal to the program's text for the same code gives an
// empty string.
std::string PlantRefusal(const PlantFileStatus& status)
{
    if (status.ok() || status.message == ErrorMessageText(ProgramCode(status))) return std::string();
    return status.message;
}

}  // namespace brona::detail
