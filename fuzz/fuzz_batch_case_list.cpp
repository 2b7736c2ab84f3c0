// Arbitrary bytes as a case list, read and solved as the batch tool does it: the header, then every
// record applied to the design operation and solved, and its CSV and JSON record built. A crash, an
// exception, a hang or a sanitizer report is a fault, and so is a record that breaks the tool's own
// promises: a refused hours cell weighing anything, an outcome that does not come back whole from
// the worker's bytes, a CSV record that does not read back as the cells written.
//
// Input: bit 0 of byte 0 picks the plant (EXAMPLE.PCS, SIXBYSIX.PCS), the other bytes are the
// list; at most maxRecords records are solved so that an input stays well inside the time-out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/batch_plant.h"
#include "study/csv.h"
#include "fuzz_support.h"
#include "record/plant.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "shell/program_plant.h"
#include "study/case_study.h"
#include "study/records.h"

using namespace brona::detail;

namespace fs = std::filesystem;
using namespace fuzz_support;

namespace {

// a solution of the six-unit plant takes about 20 ms under the sanitizers: 2 s at most an input
constexpr int maxRecords = 100;

// The console of the batch tool: nothing shown, no key ever waiting.
class SilentBackend : public Backend {
public:
    void Present(const Screen&, PresentReason) override {}
    int ReadKey() override { return endOfInput; }
    bool KeyWaiting() override { return false; }
    void Tone(int, int) override {}
    void Finish(const Screen&, const std::string&) override {}
};

SilentBackend silent;
std::vector<Plant> plants;  // the design operations of the plants as read

void Check(bool promise)
{
    if (!promise) std::abort();
}

// The cells a CSV line holds, read back.
CsvRow ReadBack(const std::string& line)
{
    std::istringstream in(line);
    CsvReader reader(in);
    CsvRow row, none;
    std::string error;
    Check(reader.Next(row, error) && error.empty());
    Check(!reader.Next(none, error));
    return row;
}

void CheckRecord(const Plant& design, const Outcome& o, const std::vector<InputColumn>& columns)
{
    Check(o.refused == (o.errorCode == -1));
    Check(std::isfinite(o.hours) && o.hours >= 0);
    if (o.hasHours && !o.hoursTaken) Check(o.hours == 0);
    if (!o.refused) Check(o.units.size() == static_cast<size_t>(design.design.unitCount));

    const CsvRow cells = CsvCells(design, o, true);
    Check(cells.size() == CsvHeader(design, columns, true).size());
    Check(ReadBack(CsvLine(cells)) == cells);
    Check(CsvRecord(design, o, true) == CsvLine(cells));

    const std::string json =
        JsonRecord(design, o, columns, true).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    Check(nlohmann::json::accept(json));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeScratch("brona-fuzz-cases-XXXXXX");
    ResetConsole();
    UseBackend(&silent);
    const fs::path source = fs::path(__FILE__).parent_path().parent_path() / "examples";
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) {
        // read from a copy, so the example is never touched
        fs::copy_file(source / name, scratch / name, fs::copy_options::overwrite_existing);
        Plant loaded{};
        if (!LoadPlant((scratch / name).string(), loaded).ok()) std::abort();
        plants.push_back(DesignOperation(loaded));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const Plant& design = plants[data[0] & 1];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    CsvReader reader(in);
    CsvRow header;
    std::string error;
    if (!reader.Next(header, error) || !error.empty()) return 0;
    std::vector<InputColumn> columns;
    if (!ParseHeader(design, header, columns).ok()) return 0;
    Check(ReadBack(CsvLine(CsvHeader(design, columns, true))) == CsvHeader(design, columns, true));
    CaseSolver solver(design);

    int record = 1;  // the header's
    CsvRow row;
    while (record <= maxRecords && reader.Next(row, error)) {
        if (!error.empty()) break;  // the tool refuses the list here
        if (row.size() == 1 && row[0].empty()) continue;
        ++record;
        const Outcome o = solver.Solve(columns, row, record, reader.rowLine());
        CheckRecord(design, o, columns);
    }
    return 0;
}
