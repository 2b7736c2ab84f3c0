// The writers of records: a solution's, a case's of a case list, and a range case's, as CSV cells,
// as JSON and as typed cells for the library, each value formatted from the column table
// (study/columns.h) in the units and precision of the style. Every slot of the plant gets its
// cells, empty (null) where the outcome has none.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "study/case_study.h"
#include "study/columns.h"

namespace brona::detail {

// The header of the records of a solution (caseList false: --set columns echo nothing) or of a
// case list with these columns.
CaseCells CsvHeader(const Plant& plant, const std::vector<InputColumn>& columns, bool caseList, RecordStyle style = {});
CaseCells CsvCells(const Plant& plant, const Outcome& outcome, bool caseList, RecordStyle style = {});
// CsvLine(CsvCells(...)), composed in one string: the record as a case list's writer puts it out.
std::string CsvRecord(const Plant& plant, const Outcome& outcome, bool caseList, RecordStyle style = {});
nlohmann::ordered_json JsonRecord(const Plant& plant, const Outcome& outcome, const std::vector<InputColumn>& columns,
                                  bool caseList, RecordStyle style = {});

// A range case's record: the river of the case, the air, each unit's load, heat rate and whether
// curtailed, then the error code and message.
CaseCells RangeHeader(const Plant& plant, RecordStyle style = {});
CaseCells RangeCells(const Outcome& outcome, RecordStyle style = {});
nlohmann::ordered_json RangeJson(const Outcome& outcome, RecordStyle style = {});

// A cell of a record as the library hands it on.
struct TypedCell {
    Field::Kind kind = Field::none;  // text: the case list's own cells as given, the message
    bool whole = false;              // a number written without a decimal point
    bool flag = false;
    double number = 0;               // a number as written: to the decimals shown, or the float's
    std::string text;                // as the CSV writes it
};
std::vector<TypedCell> TypedCells(const Plant& plant, const Outcome& outcome, bool caseList, RecordStyle style);
std::vector<TypedCell> TypedRangeCells(const Outcome& outcome, RecordStyle style);

// A cell's text as a JSON string: bytes that are not UTF-8 (a Latin-1 label) become U+FFFD, so
// that the record dumps however it is dumped; the CSV record keeps the bytes as given.
nlohmann::ordered_json JsonText(const std::string& text);
// A number's text (a whole number or a decimal, as the writers write them) as JSON reads it.
nlohmann::ordered_json JsonNumber(const std::string& text);

}  // namespace brona::detail
