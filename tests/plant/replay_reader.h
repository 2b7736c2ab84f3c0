// The plant file reader and writer as the program had them before the reader of plant file bytes:
// the editor's dialogue replayed against the open file, answer by answer, on the program's plant and
// console, and the description written line by line from lineBuffer. Kept as they were written
// (their keyboard branches dropped, calls to the copied checks qualified, the writer's line sink
// made a parameter) as the reference the plant file tests and the fuzz target compare the reader and
// writer with. Header only, so that the fuzz target can take it too.
#pragma once

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "model/error_codes.h"
#include "plant/design_field.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "properties/rounding.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/format.h"
#include "text/numbers.h"
#include "text/text.h"

namespace replay {

using namespace brona::detail;

// Takes the next line of the open file as the answer to the prompt just shown. The line lands in
// session.lineBuffer, overwriting a prompt composed there, and with a count above zero its numbers
// go to session.values. Failure is told only through plant.errorCode, so callers test that right
// after the call, before they use either buffer.
inline void ReadAnswer(int count)
{
    int n = 0;
    bool endOfFile = false;
    int status = ReadPlantLine(session.lineBuffer, lineLength, endOfFile, n);
    if (status != 0 || endOfFile) {
        plant.errorCode = readError;
        return;
    }
    // echo the line as typed; the file's " <label" ends the echo at its marker
    NewLine();
    // One byte longer than a line, so a line of full length still has room for the closing '<'.
    char echo[lineLength + 1];
    MoveBytes(echo, session.lineBuffer, n);
    echo[n] = '<';
    PutText(std::string_view(echo, static_cast<size_t>(n) + 1));
    // A text answer ends here, so an empty line is no error yet; the title and the tower kind are
    // judged by their callers.
    if (count == 0) return;
    // Where numbers are due an empty line is an error of its own and does not accept the default,
    // although the prompt offers that.
    if (n == 0) {
        plant.errorCode = nullSpecification;
        return;
    }
    int16_t position = 0;
    int16_t wanted = static_cast<int16_t>(count);
    int16_t error = 0;
    ParseNumbers(session.lineBuffer, lineLength, position, session.values, wanted, error);
    if (error != 0) plant.errorCode = readError;
}

constexpr char acceptThese[] = " enter blank to accept these";

inline void ShowDefaultLine()
{
    PutLine(session.defaultLine);
}

// Puts one bound into a refusal message. A width of zero means the message names no number at this
// place, and no decimals means the bound is shown as a whole number from RoundUp.
inline void ShowBound(LineWriter& line, ShownBound shown, float value)
{
    if (shown.width == 0) return;
    if (shown.decimals == 0)
        line.Int(RoundUp(value), shown.width);
    else
        line.Real(value, shown.width, shown.decimals);
}

inline bool InRange(const DesignField& field, float x, Range range)
{
    // written so that a NaN is refused too
    if (!(x >= range.low)) return false;
    return field.highExcluded ? x < range.high : x <= range.high;
}

// Judges slot i twice: as the plant holds it, and as FileDesignValues leaves it in copies, each
// time against the range computed from the same set of values, since a range may depend on other
// fields. The plant itself is not changed. The value must already be stored in the plant when this
// is called.
inline bool CheckSlot(const DesignField& field, int i, Range& range)
{
    const UnitDesign& unit = plant.design.units[i];
    const TowerDesign& tower = plant.design.towers[i];
    range = field.range(unit, tower);
    UnitDesign filedUnit = unit;
    TowerDesign filedTower = tower;
    FileDesignValues(filedUnit, filedTower);
    Range filed = field.range(filedUnit, filedTower);
    bool accepted = replay::InRange(field, field.Of(unit, tower), range) &&
                    replay::InRange(field, field.Of(filedUnit, filedTower), filed);
    // The caller shows the narrower of the two ranges: 10 to 20 as held and 10.5 to 21 as filed
    // gives 10.5 to 20. This comes after both tests, so each test used its own range.
    if (filed.low > range.low) range.low = filed.low;
    if (filed.high < range.high) range.high = filed.high;
    return accepted;
}

// Reads one line of values for a field, one per unit or tower. Each path through the loop returns,
// so there is one attempt and a refused value ends the whole reading.
inline bool AskDesignValue(const DesignField& field)
{
    int count = field.OfTowers() ? plant.design.towerCount : plant.design.unitCount;
    for (;;) {
        LineWriter line(session.defaultLine, session.defaultComposed);
        // All the slots are shown, also those beyond the count, so leftover values are part of the
        // default line and of the screen.
        for (int slot = 0; slot < maxUnits; ++slot) field.WriteSlot(line, field.Get(plant.design, slot), field.editorWidth);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        PutText(field.prompt);
        replay::ReadAnswer(count);
        if (plant.errorCode != 0) return false;

        int refused = -1;
        Range range{};
        for (int i = 0; i < count; ++i) {
            // Stored before the check because CheckSlot reads from the plant. If the second of
            // three values is refused, slots 0 and 1 hold new values, slot 2 keeps its old one,
            // and the message names number 2 with the bounds left in range.
            field.Store(plant.design, i, session.values[i]);
            if (!replay::CheckSlot(field, i, range)) {
                refused = i;
                break;
            }
        }
        if (refused < 0) return true;

        ErrorTone();
        LineWriter message(session.lineBuffer);
        message.Text(field.OfTowers() ? "tower " : "unit ")
            .Int(refused + 1, 1)
            .Text(field.text1);
        ShowBound(message, field.low, range.low);
        message.Text(field.text2);
        ShowBound(message, field.high, range.high);
        message.Text(field.text3).End();
        PutLine(session.lineBuffer);
        plant.errorCode = specificationError;
        return false;
    }
}

// Reads a count straight into the plant's field, before it is checked, so a refused tower count of
// 7 stays there. False comes back without an error code when the user quits with zero.
inline bool AskCount(int16_t& count, const char* prompt, int low, bool quitOnZero, const char* outOfRange)
{
    for (;;) {
        LineWriter(session.defaultLine, session.defaultComposed).Int(count, 1).Text(acceptThese).End();
        ShowDefaultLine();
        LineWriter prompting(session.lineBuffer);
        prompting.Text(prompt).Int(maxUnits, 1).Text(") ").End('_');
        PutLine(session.lineBuffer);
        replay::ReadAnswer(1);
        if (plant.errorCode != 0) return false;
        // Rounded first, then limited to 16 bits: 2.5 becomes 3, and 99999 becomes 32767 and is
        // refused as out of range instead of wrapping round.
        count = SaturateInt16(RoundHalfAway(session.values[0]));
        // Must come before the range check, since zero units lies below the lower limit of 1 but
        // means quitting, which ReadOpenPlantFile turns into noPlant.
        if (quitOnZero && count == 0) return false;
        if (count >= low && count <= maxUnits) return true;
        ErrorTone();
        PutText(outOfRange);
        plant.errorCode = specificationError;
        return false;
    }
}

// Reads the draft letter of tower t. A draft other than 'N' is set to 'M' before the line is read,
// so a reading that fails here leaves 'M' behind.
inline bool AskTowerKind(int t)
{
    TowerDesign& tower = plant.design.towers[t];
    for (;;) {
        if (tower.draft == 'N') {
            SetField(session.defaultLine, lineLength, "Natural (enter blank to accept)<");
        } else {
            tower.draft = 'M';
            SetField(session.defaultLine, lineLength, "Mechanical (enter blank to accept)<");
        }
        ShowDefaultLine();
        LineWriter(session.lineBuffer).Text("is tower ").Int(t + 1, 1).Text(" mechanical or natural draft?(M/N)").End('_');
        PutLine(session.lineBuffer);
        // the first character of the line as it stands: no default, no upper-casing
        replay::ReadAnswer(0);
        if (plant.errorCode != 0) return false;
        char answer = session.lineBuffer[0];
        // Stored before it is judged, so a refused letter stays in the plant. Only the first
        // character counts: "M <is tower 1" passes, "m" does not.
        tower.draft = answer;
        if (answer == 'M' || answer == 'N') return true;
        PutText("your response must be either M or N<");
        plant.errorCode = specificationError;
        return false;
    }
}

// Reads which units tower t serves, one number per unit of the plant, with 0 for an unused place.
// With three units, "0 2 3" connects units 2 and 3, while "2 2 0" fails at the second number,
// after slot 0 has already been set to 2.
inline bool AskConnections(int t)
{
    TowerDesign& tower = plant.design.towers[t];
    for (;;) {
        LineWriter line(session.defaultLine, session.defaultComposed);
        for (int slot = 0; slot < maxUnits; ++slot) line.Int(tower.units[slot], 2);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        LineWriter(session.lineBuffer).Text("which unit(s) is(are) connected to tower ").Int(t + 1, 1).Text(" ").End('_');
        PutLine(session.lineBuffer);
        replay::ReadAnswer(plant.design.unitCount);
        if (plant.errorCode != 0) return false;

        bool named[maxUnits] = {};
        int connected = 0;
        const char* failure = nullptr;
        for (int j = 0; j < plant.design.unitCount && failure == nullptr; ++j) {
            int32_t u = RoundHalfAway(session.values[j]);
            if (u < 0 || u > plant.design.unitCount) {
                failure = "no such unit<";
            } else if (u == 0) {
                tower.units[j] = 0;
            } else if (named[u - 1]) {
                ++connected;
                failure = "redundant connection (same unit more than once)<";
            } else {
                ++connected;
                named[u - 1] = true;
                tower.units[j] = static_cast<int16_t>(u);
            }
        }
        if (failure == nullptr && connected == 0) failure = "it must be connected to at least one unit<";
        if (failure == nullptr) {
            // Slots beyond the unit count are cleared, so no connection of an earlier, larger
            // plant survives.
            for (int slot = plant.design.unitCount; slot < maxUnits; ++slot) tower.units[slot] = 0;
            // Links are counted only once the whole line is accepted, so a refused line adds none.
            // They add up over the towers: a unit named by two towers ends with 2.
            for (int u = 0; u < plant.design.unitCount; ++u)
                if (named[u]) ++plant.design.units[u].towerLinks;
            return true;
        }
        PutText(failure);
        plant.errorCode = specificationError;
        return false;
    }
}

// The order of the questions is the order of lines in the file: title, two counts, a kind and a
// connection line for each tower, then the unit fields and the tower fields. WritePlantDescription
// must keep the same order.
inline void EditPlant()
{
    ClearScreen();
    PutText("describe/modify plant<");
    NewLine();
    PutText("You must hit ENTER after any numbers.<");
    PutText("Do NOT hit ENTER after single character input (e.g. M/N or Y/N).<");
    NewLine();

    LineWriter(session.defaultLine, session.defaultComposed).Field(plant.design.title, titleLength);
    LineWriter(session.lineBuffer).Literal().Field(plant.design.title, titleLength).End();
    PutLine(session.lineBuffer);
    PutText("enter 60-character title (blank to accept)<");
    replay::ReadAnswer(0);
    if (plant.errorCode != 0) return;
    MoveBytes(plant.design.title, session.lineBuffer, titleLength);
    // A blank title means no plant: the unit count goes to zero without an error code, and
    // ReadOpenPlantFile reports noPlant.
    if (TrimmedLength(plant.design.title, titleLength) == 0) {
        plant.design.unitCount = 0;
        return;
    }

    if (!replay::AskCount(plant.design.unitCount, "enter number of units (1-", 1, true,
                          "number of units out of range (0 to quit)<"))
        return;
    if (!replay::AskCount(plant.design.towerCount, "enter number of cooling towers (0-", 0, false,
                          "number of cooling towers out of range<"))
        return;

    // Cleared before the tower loop because AskConnections only ever adds to the links.
    for (int u = 0; u < plant.design.unitCount; ++u) plant.design.units[u].towerLinks = 0;
    for (int t = 0; t < plant.design.towerCount; ++t) {
        if (!replay::AskTowerKind(t)) return;
        if (!replay::AskConnections(t)) return;
    }
    NewLine();

    for (int f = 0; f < unitFieldCount; ++f)
        if (!replay::AskDesignValue(designFields[f])) return;
    // A plant without towers has no tower value lines, so reading on would run past its
    // description.
    if (plant.design.towerCount == 0) return;
    NewLine();
    for (int f = unitFieldCount; f < static_cast<int>(std::size(designFields)); ++f)
        if (!replay::AskDesignValue(designFields[f])) return;
}

// Fills a fixed-width, blank-padded name with no terminating NUL. The length is bounded because
// name may itself be such a field, as when ReadPlantFile passes its own on. The two must not
// overlap, since field is blanked first.
inline void NameField(char* field, const char* name)
{
    FillBytes(field, fileNameLength, ' ');
    MoveBytes(field, name, static_cast<int>(strnlen(name, fileNameLength)));
}

// The file already open for reading.
inline void ReadOpenPlantFile(const char* name)
{
    plant.errorCode = noError;
    {
        bool was = session.readingFile;
        session.readingFile = true;
        replay::EditPlant();
        session.readingFile = was;
    }
    ClosePlantFile();
    if (plant.errorCode != noError) {
        // After a failure the values read so far stay in the plant, and only the unit count is
        // zeroed to mark it as empty.
        plant.design.unitCount = 0;
        return;
    }
    if (plant.design.unitCount == 0) {
        plant.errorCode = noPlant;
        return;
    }
    // Reached only after a complete reading, so a failed one leaves the operating values and file
    // name alone.
    ResetOperationsToDesign(plant);
    replay::NameField(plant.fileName, name);
}

// The result says only whether the file opened; whether it held a usable plant is in
// plant.errorCode.
inline bool ReadPlantFile(const char* name)
{
    char field[fileNameLength];
    replay::NameField(field, name);
    if (OpenPlantFile(field, -1) != 0) {
        ClosePlantFile();
        return false;
    }
    replay::ReadOpenPlantFile(field);
    return true;
}

// Writing: each line composed in lineBuffer and handed to writeLine (the open file's WritePlantLine
// when saving).
using LineSink = int (*)(const char* text, int length);

// Tells whether the number written takes even the first column of its slot, which leaves no blank
// between it and the number before.
inline bool FillsSlot(const DesignField& field, float x)
{
    char text[lineLength];
    LineWriter writer(text);
    field.WriteSlot(writer, x, fileSlotWidth);
    return text[0] != ' ';
}

inline void ComposeValueLine(const DesignField& field)
{
    LineWriter writer(session.lineBuffer);
    int count = field.OfTowers() ? plant.design.towerCount : plant.design.unitCount;
    for (int slot = 0; slot < maxUnits; ++slot) {
        float x = field.Get(plant.design, slot);
        // Only leftovers beyond the count are replaced by zero, and only when they would run into
        // their neighbour; values in use are written as they are. The plant keeps its own value,
        // as x is a copy.
        if (slot >= count && replay::FillsSlot(field, x)) x = 0.0f;
        field.WriteSlot(writer, x, fileSlotWidth);
    }
    writer.Text(field.fileLabel);
}

// Hands the description to the sink line by line and stops at the first nonzero status, which it
// returns. Apart from the title, each line is composed in session.lineBuffer, so its former
// content is lost.
inline int WritePlantDescription(LineSink writeLine = WritePlantLine)
{
    int status = writeLine(plant.design.title, titleLength);
    if (status != 0) return status;

    LineWriter(session.lineBuffer).Int(plant.design.unitCount, 1).Text(" <number of units");
    if ((status = writeLine(session.lineBuffer, lineLength)) != 0) return status;
    LineWriter(session.lineBuffer).Int(plant.design.towerCount, 1).Text(" <number of cooling towers");
    if ((status = writeLine(session.lineBuffer, lineLength)) != 0) return status;

    for (int t = 0; t < plant.design.towerCount; ++t) {
        const TowerDesign& tower = plant.design.towers[t];
        bool mechanical = tower.draft == 'M';
        LineWriter(session.lineBuffer)
            .Char(tower.draft)
            .Text(" <is tower ")
            .Int(t + 1, 1)
            .Text(mechanical ? " mechanical draft" : " natural draft");
        if ((status = writeLine(session.lineBuffer, lineLength)) != 0) return status;
        LineWriter connections(session.lineBuffer);
        for (int slot = 0; slot < maxUnits; ++slot) connections.Int(tower.units[slot], 2);
        connections.Text(" <unit(s) is(are) connected to tower ").Int(t + 1, 1);
        if ((status = writeLine(session.lineBuffer, lineLength)) != 0) return status;
    }

    int lines = plant.design.towerCount == 0 ? unitFieldCount : static_cast<int>(std::size(designFields));
    for (int f = 0; f < lines; ++f) {
        replay::ComposeValueLine(designFields[f]);
        if ((status = writeLine(session.lineBuffer, lineLength)) != 0) return status;
    }
    return 0;
}

// True means the file opened, even if writing then failed; plant.errorCode holds that result. The
// plant takes the new name only after a complete save.
inline bool SavePlantFile(const char* name)
{
    char field[fileNameLength];
    replay::NameField(field, name);
    if (OpenPlantFile(field, 0) != 0) {
        ClosePlantFile();
        return false;
    }
    plant.errorCode = noError;
    // After a failed line the output is not ended, because the second call is skipped; the file is
    // still closed below.
    if (replay::WritePlantDescription() != 0 || EndPlantFileOutput() != 0) plant.errorCode = writeError;
    ClosePlantFile();
    if (plant.errorCode == noError) replay::NameField(plant.fileName, field);
    return true;
}

// The bytes a save of the program's plant writes, composed without a file: each line as the open
// file's WritePlantLine writes it (no trailing blanks or NULs, one blank for none, CR LF), then byte 26.
inline std::string SavedBytes()
{
    // Static because the lambda must convert to the plain function pointer LineSink and so cannot
    // capture a local. It is emptied at each call, and the caller gets a copy.
    static std::string bytes;
    bytes.clear();
    // The status can be ignored, since this sink returns 0 for every line.
    replay::WritePlantDescription([](const char* text, int length) {
        int n = length < 1 ? 0 : TrimmedLength(text, length);
        if (n < 1)
            bytes += ' ';
        else
            bytes.append(text, static_cast<size_t>(n));
        bytes += "\r\n";
        return 0;
    });
    return bytes + '\x1a';
}

}  // namespace replay
