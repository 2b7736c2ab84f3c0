// A case's changes to the operating state, made as a person typing them into the change dialogs
// makes them: a case opens each dialog whose values it gives, in the dialogs' order, and answers
// every entry of that dialog in full, its own cells for the values it gives and, for the others,
// what a blank reply gives back (the held value as its current-values line rounds it). A held
// value the dialog refuses refuses the case, as the dialog would not let it pass. A dialog the case
// gives no value of is not opened, and its values stay as they are, unrounded.
#pragma once

#include <string>
#include <vector>

#include "record/plant.h"
#include "study/case_study.h"

namespace brona::detail {

// Applies the non-empty cells to state; refusedValue with the message of the first value refused or
// not a number (row and line place it as Solve describes) and its column or held key as the field,
// state then partly changed.
brona::Status ApplyDialogChanges(Plant& state, const std::vector<InputColumn>& columns, const CaseCells& cells,
                                 int row, int line, CaseRefusal* refusal = nullptr);

// The message of a load or level the load dialog refuses, with the unit's range:
// "load outside allowable range (60 to 600 MW, a power level 0.1 to 1.2, or 0 for the unit down)".
// levelOnly: for a value given as a power level, which only a level or 0 answers.
std::string LoadRefusal(const char* refusal, const UnitDesign& design, bool levelOnly);

// Where a message points: "row 5", or "row 5 (line 7)" when the record starts on another line.
std::string RowAt(int row, int line);
// "row 5 (line 7), column river", or "column river" for a case of no file (row 0).
std::string CellAt(int row, int line, const std::string& column);
// "row 5 (line 7) has 3 cells, the header 4"; "the case has ..." for a case of no file (row 0).
std::string CellCountAt(int row, int line, size_t cells, size_t headerCells);

// The columns, "u1_makeup_flow, u2_makeup_flow", whose cells give a value no dialog asks of the
// plant: a makeup flow of a plant without towers. Such a cell changes nothing; "" for none given.
std::string UnaskedCells(const PlantDesign& plant, const std::vector<InputColumn>& columns, const CaseCells& cells);
// The note that says so: "u1_makeup_flow: a plant without towers has no makeup; " and the outcome
// ("the value changes nothing").
std::string UnaskedNote(const std::string& names, const std::string& outcome);
// For a run that says nothing of them on standard error (a quiet one, the library's): the note of
// the case's unasked cells in its error_message, where that holds nothing else.
void NoteUnaskedCells(const PlantDesign& plant, const std::vector<InputColumn>& columns, const CaseCells& cells,
                      Outcome& o);

}  // namespace brona::detail
