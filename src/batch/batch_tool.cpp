/*
 * Parses the command line into one Options record and runs one of six subcommands: solve, range,
 * cases, weather, convert and check. Those that take a plant load it and derive its design
 * operation, which the solver starts from; weather only turns an hourly file into a case list. A
 * solving command settles its columns and its output format and opens its outputs before the first
 * solve, so a refused option or file name costs no solving. Results go into files held under
 * temporary names until Commit, and an early return leaves them uncommitted. Errors and notes go
 * to standard error through Say, and the function's return value becomes the exit status.
 */
#include "batch/batch_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "batch/batch_plant.h"
#include "study/case_engine.h"
#include "study/case_list.h"
#include "study/csv.h"
#include "study/records.h"
#include "batch/output.h"
#include "batch/page_file.h"
#include "batch/progress.h"
#include "page/plot.h"
#include "batch/terminal_text.h"
#include "batch/weather.h"
#include "model/range_cases.h"
#include "record/plant.h"
#include "shell/standard_descriptors.h"
#include "study/case_changes.h"
#include "study/case_study.h"
#include "study/summary.h"
#include "text/error_line.h"
#include "text/utf8.h"

namespace brona::detail {

namespace {

using json = nlohmann::ordered_json;

constexpr char versionText[] = "brona-batch 2.5";
// Exit statuses, with 0 for success. 2 covers whatever is refused before solving, 3 a cell or
// operating value the model's rules refuse, and 1 an output that could not be completed, an
// exception included. Scripts can tell by 3 from cases that the records were still written.
constexpr int statusBadInput = 2;
constexpr int statusRefusedCases = 3;
constexpr int statusWriteFailed = 1;

// A message on standard error: the whole text, a NUL byte too, and no control byte of a file.
void Say(const std::string& text)
{
    std::string line = "brona-batch: " + DataTextForTerminal(text);
    // The prefix keeps the line non-empty, so back() is valid even for an empty text. The newline
    // is added only where the text does not already end in one.
    if (line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Every line of a message, each behind the program name.
int Fail(const std::string& message, int status = statusBadInput)
{
    // A message that ends in a newline gives no extra line, and an empty one prints nothing and
    // only returns the status.
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) Say(line);
    return status;
}

// The default status fits a refusal before solving; a failure to commit, draw or finish an output
// passes statusWriteFailed instead.
int Fail(const brona::Status& failure, int status = statusBadInput)
{
    return Fail(failure.message, status);
}

// A choice the tool does not offer, or choices that do not go together.
brona::Status OptionRefused(const std::string& message)
{
    return StatusOf(brona::ErrorCode::optionError, message);
}

// The plant title as the program shows it, without its trailing blanks (a NUL shows as a blank).
std::string Title(const Plant& plant)
{
    // The title is a field of fixed length, so it is taken by length and not up to a NUL.
    std::string title(plant.design.title, titleLength);
    // The set is built with its length, 2, because a plain literal would end at the NUL and leave
    // only the blank. For a title of blanks alone find_last_not_of gives npos, npos + 1 is 0, and
    // the whole title is erased.
    title.erase(title.find_last_not_of(std::string(" \0", 2)) + 1);
    return ProgramTextForTerminal(title);
}

// JSON text: a string that is not UTF-8 (a label saved in another encoding) has each bad byte
// written as U+FFFD instead of ending the run.
std::string Dump(const json& j, int indent = -1)
{
    // The default indent of -1 puts the whole value on one line, which the case records and the
    // head of the case list use; the single documents pass 2.
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

// The plant's heading in every JSON output: it is built from the plant as loaded, so operating
// values given with --set do not show in it.
json PlantJson(const Plant& plant)
{
    json j;
    // The name is padded with blanks, so it is cut at the first one: "UNIT1   " gives "UNIT1".
    // Without a blank find gives npos, and the whole name is kept.
    j["file"] = std::string(plant.fileName, 0, std::string(plant.fileName, fileNameLength).find(' '));
    // Taken from the same JSON that convert writes, so the title reads alike in both.
    j["title"] = DesignJson(plant)["title"];
    j["units"] = plant.design.unitCount;
    j["towers"] = plant.design.towerCount;
    return j;
}

// The plant read, and its design operation, which every case starts from.
brona::Status Load(const std::string& path, Plant& loaded, Plant& design)
{
    // design is derived only from a plant that was read; after a failure it keeps what it held,
    // and the callers return at once.
    brona::Status read = LoadPlant(path, loaded);
    if (read.ok()) design = DesignOperation(loaded);
    return read;
}

// --set KEY=VALUE as a one-row case list.
brona::Status SetCells(const Plant& design, const std::vector<std::string>& sets, UnitSystem units,
                       std::vector<InputColumn>& columns, CsvRow& cells)
{
    // Each --set adds one name to the header and one value to the cells, so the two stay in step
    // by index, as a header row and its data row do in a case list.
    CsvRow header;
    for (const std::string& set : sets) {
        // The first = divides name from value, so a value may hold another one. "river=75" gives
        // the column river and the cell 75, and "river=" gives an empty cell.
        size_t eq = set.find('=');
        if (eq == std::string::npos) return OptionRefused("--set " + EchoedText(set) + ": KEY=VALUE expected");
        header.push_back(set.substr(0, eq));
        cells.push_back(set.substr(eq + 1));
    }
    // solve and range carry no columns through: no --keep hint
    if (brona::Status parsed = ParseHeader(design, header, columns, {}, units, false); !parsed.ok()) return parsed;
    // A column that is only carried along to the records has no meaning here, so it is refused by
    // name instead of being dropped without a word.
    for (const InputColumn& c : columns)
        if (c.Carried()) return OptionRefused("--set " + c.name + ": only operating values can be set");
    return brona::Status{};
}

// --- plots

// A value as the records write it, read back as a number to draw; NaN for none.
double PlotNumber(const Field& f, const RecordColumn& column, RecordStyle style)
{
    // NaN stands for a value that cannot be drawn. It keeps a place in the series, so x and y stay
    // matched by index.
    if (f.kind != Field::number) return NAN;
    // Going through the record's text gives the plot the same units and rounding as the written
    // records: a load shown as 800.1 is drawn at 800.1, whatever further digits the field has.
    const std::string text = FieldText(f, column, style);
    return text.empty() ? NAN : std::strtod(text.c_str(), nullptr);
}

// The place of a result among a unit's values (unitColumns).
size_t UnitPlace(std::string_view name)
{
    // The search stops at the last place, so the index stays in range but an unknown name gives
    // that last place and no error. Callers must pass names that unitColumns holds.
    size_t at = 0;
    while (at + 1 < unitColumns.size() && unitColumns[at].name != name) ++at;
    return at;
}

// A label with the unit of the quantity: "heat rate (kJ/kWh)".
std::string Labelled(const char* label, Quantity q, RecordStyle style)
{
    const QuantityUnits& u = UnitsOf(q);
    return std::string(label) + " (" + std::string(style.units == UnitSystem::si ? u.siShown : u.ipShown) + ")";
}

// One choice of --plot-y: the word given on the command line, the text of the axis, and the result
// column the values are read from.
struct PlotChoice {
    const char* name;
    const char* label;
    const char* column;  // in unitColumns
};
// DrawRangePlot takes the first two entries by index, load at 0 and heat rate at 1, so new choices
// belong after them. A new name must also be added to the check of --plot-y in AddCases.
const PlotChoice plotYChoices[] = {{"load", "load", "load"},
                                   {"heat_rate", "heat rate", "heat_rate"},
                                   {"backpressure", "backpressure", "backpressure"},
                                   {"level", "power level (fraction of design)", "level"}};
// The weather x: a place in weatherColumns.
const std::pair<const char*, const char*> plotXChoices[] = {{"case", "case (in list order)"},
                                                            {"time", "time"},
                                                            {"duration", "hours at or above the value"},
                                                            {"river", "river temperature"},
                                                            {"dry_bulb", "dry bulb"},
                                                            {"wet_bulb", "wet bulb"}};

// A unitless column gets its label as it stands, so such a label has to say itself what it is a
// fraction of; the others get the unit of the chosen style in parentheses.
std::string PlotYLabel(const PlotChoice& choice, RecordStyle style)
{
    const RecordColumn& column = unitColumns[UnitPlace(choice.column)];
    return column.quantity == Quantity::unitless ? choice.label : Labelled(choice.label, column.quantity, style);
}

// x spans where a unit reached less than asked: each case's from halfway to the case before to
// halfway to the next (half a step at the ends), those of cases in a row joined
std::vector<std::pair<double, double>> CurtailedSpans(const std::vector<double>& x,
                                                       const std::vector<char>& curtailed)
{
    // For x of 32, 33, 34, 35 with 33 and 34 curtailed, 33 gives 32.5 to 33.5 and 34 gives 33.5 to
    // 34.5; the two meet and become one span from 32.5 to 34.5.
    std::vector<std::pair<double, double>> spans;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        if (!curtailed[i]) continue;
        // The first case has no neighbour before it and takes half the step that follows: with 32
        // and 33 it starts at 31.5. A single case has no step at all and spans 0.5 to each side.
        const double a = i > 0 ? (x[i - 1] + x[i]) / 2 : x[i] - (n > 1 ? (x[1] - x[0]) / 2 : 0.5);
        const double b = i + 1 < n ? (x[i] + x[i + 1]) / 2 : x[i] + (n > 1 ? (x[n - 1] - x[n - 2]) / 2 : 0.5);
        // The exact comparison of doubles works because the end of one case and the start of the
        // next come from the same expression on the same two values. A case that was not curtailed
        // leaves a gap, and a new span begins.
        if (!spans.empty() && spans.back().second == a) spans.back().second = b;
        else spans.emplace_back(a, b);
    }
    return spans;
}

// Draws into the plot file opened before solving, and renames it to its name.
brona::Status DrawPlot(OutputFile& file, const std::string& device, const PlotLayout& layout)
{
    // The plot is renamed to its own name only after the drawing succeeded; a failed drawing
    // returns its status without a Commit.
    brona::Status drawn = WritePlot(file.temporaryPath(), device, layout);
    return drawn.ok() ? file.Commit() : drawn;
}

// --- the subcommands

// The formats a --format help names: "report (default), json or csv" gives report, json, csv.
std::vector<std::string> FormatsOf(const char* help)
{
    // The help text is also the list of accepted words, so the two cannot drift apart. Any
    // lowercase word added to such a help, other than "default" and "or", becomes a format the
    // option accepts.
    std::vector<std::string> formats;
    std::string word;
    // The loop has no end condition because the closing NUL must pass through the body: it ends
    // the last word, which is stored before the return.
    for (const char* c = help;; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            word += *c;
            continue;
        }
        // Two separators in a row, such as a comma and a blank, leave an empty word, which is
        // skipped.
        if (!word.empty() && word != "default" && word != "or") formats.push_back(word);
        word.clear();
        if (*c == '\0') return formats;
    }
}

// What the command line gave, shared by all the commands; each reads only the fields its own
// options fill. An empty string means that the option was not given, and the values set here are
// the defaults the help texts name.
struct Options {
    // The initial value belongs to plotY alone; plotX stays empty so that CasePlot::Choose can
    // pick the axis from the columns of the list.
    std::string plant, cases, in, out, format, output, plot, plotX, plotY = "load";
    std::string units = "ip", precision = "shown";
    std::string weather, river, riverMonthly, riverFile;
    std::vector<std::string> sets;
    std::vector<std::string> keep;
    std::string summary = "total", summaryOutput;
    std::string page;
    bool force = false;
    bool quiet = false;
    // 0 asks for as many threads as there are cores online, which Cases looks up.
    int jobs = 0;
    // 0 keeps the years of the weather file; the option itself accepts 1 to 9999, so 0 cannot be
    // given as a year.
    int year = 0;
};

// Any word other than si or full counts as the default, which is enough because the parser has
// already refused other words.
RecordStyle StyleOf(const Options& opt)
{
    return {opt.units == "si" ? UnitSystem::si : UnitSystem::ip,
            opt.precision == "full" ? Digits::full : Digits::shown};
}

// The report and the table are the program's text, in its units and decimals.
brona::Status StyleAllowed(const Options& opt, const std::string& format)
{
    // Checked on the chosen format and not on --format, since a report or table may come from the
    // command's default; so it must be called after ChooseFormat.
    if (format != "report" && format != "table") return brona::Status{};
    if (opt.units == "si")
        return OptionRefused("--units si: the " + format +
                             " is the program's, in its units; choose --format csv or json");
    if (opt.precision == "full")
        return OptionRefused("--precision full: the " + format +
                             " is the program's, with its decimals; choose --format csv or json");
    return brona::Status{};
}

// The output format: --format, or else the one --output's extension names (.csv, .json), or else
// the command's default; a --format that the extension contradicts is refused.
brona::Result<std::string> ChooseFormat(const Options& opt, const std::vector<std::string>& formats)
{
    // For solve, an output r.csv without --format gives csv, r.csv with --format json is refused,
    // and r.txt without --format gives the default report. The first entry of formats must
    // therefore be the command's default.
    std::string ext = std::filesystem::path(opt.output).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any other extension, or none, names no format and leaves the choice to --format or the
    // default.
    const std::string named = ext == ".csv" ? "csv" : ext == ".json" ? "json" : "";
    // Of the lists the commands pass, only weather's lacks one of the two named formats, so this
    // refusal arises for its --output with .json: "this command writes csv, not json".
    if (!named.empty() && std::find(formats.begin(), formats.end(), named) == formats.end()) {
        std::string message = "--output " + opt.output + ": this command writes " + formats[0] +
                              (formats.size() > 1 ? " or " : "");
        // The first format is already in the message, followed by " or " when there are more; from
        // the third on a comma comes before each.
        for (size_t i = 1; i < formats.size(); ++i) message += (i > 1 ? ", " : "") + formats[i];
        message += ", not " + named;
        return {std::string(), OptionRefused(message)};
    }
    if (!opt.format.empty() && !named.empty() && opt.format != named)
        return {std::string(), OptionRefused("--format " + opt.format + " and --output " + opt.output +
                                             " disagree (the extension names " + named + ")")};
    // Where both are given they agree by now, so --format can come first without overriding the
    // extension.
    return {!opt.format.empty() ? opt.format : !named.empty() ? named : formats[0], brona::Status{}};
}

// An absent option and "-" mean the same here, so the checks that compare file names skip both.
bool IsStandardOutput(const std::string& path)
{
    return path.empty() || path == "-";
}

// No output is one of the run's inputs, by any name or link, --force or not: before, a case list
// given as --output with --force was replaced by its own results. Standard input ("-") is the
// file it reads, where it reads one.
brona::Status OutputsAreNotInputs(const Options& opt)
{
    // A plant may be found under another letter case than the one given, so the comparison needs
    // the name of the file that is really read. An empty name, of an option this command does not
    // have, stays empty and is skipped below.
    const auto read = [](const std::string& plant) { return plant.empty() ? plant : PlantFileRead(plant); };
    const std::pair<const char*, std::string> inputs[] = {{"the plant", read(opt.plant)},
                                                          {"IN", read(opt.in)},
                                                          {"the case list", opt.cases},
                                                          {"the weather file", opt.weather},
                                                          {"the river file", opt.riverFile}};
    // All the options of all the commands are listed; those the chosen command does not have are
    // empty and drop out.
    const std::pair<const char*, std::string> outputs[] = {
        {"--output", opt.output}, {"--plot", opt.plot}, {"--summary-output", opt.summaryOutput}, {"--page", opt.page},
        {"OUT", opt.out}};
    // Only filled and compared for an input of "-", where there is no name to compare.
    struct stat in, out;
    for (const auto& [option, output] : outputs) {
        if (IsStandardOutput(output)) continue;
        for (const auto& [what, input] : inputs) {
            if (input.empty()) continue;
            // Standard input has no path, so device and inode of descriptor 0 are compared with
            // those of the output. A case list redirected from list.csv with --output list.csv is
            // thus found out. If either call fails, as stat does for an output that does not exist
            // yet, the two count as different.
            const bool same = input == "-" ? fstat(0, &in) == 0 && stat(output.c_str(), &out) == 0 &&
                                                 in.st_dev == out.st_dev && in.st_ino == out.st_ino
                                           : SameFile(input, output);
            if (!same) continue;
            return OptionRefused(std::string(option) + " " + output + ": the same file as " + what +
                                 (input == "-" ? " (standard input)" : " (" + input + ")") +
                                 ", which no output replaces");
        }
    }
    return brona::Status{};
}

// The results and the plot, both opened under their temporary names before anything is solved: a
// missing folder, a file that is there already, or one file named for both is refused at once.
brona::Status OpenOutputs(const Options& opt, OutputFile& out, OutputFile& plot, std::string& device)
{
    // device is set only when a plot is asked for, and the callers use it only under the same
    // condition.
    if (!opt.plot.empty()) {
        brona::Result<std::string> chosen = PlotDevice(opt.plot);
        if (!chosen.ok()) return chosen.status;
        device = chosen.value;
        // Checked before either file is opened: each is written under a temporary name, so two
        // outputs of one name would otherwise meet only at their renaming.
        if (!IsStandardOutput(opt.output) && SameFile(opt.plot, opt.output))
            return OptionRefused("--plot " + opt.plot + ": the same file as --output");
    }
    brona::Status opened = out.Open(opt.output, opt.force);
    // One return serves two cases: the failure of the records' file, or success where no plot was
    // asked for.
    if (!opened.ok() || opt.plot.empty()) return opened;
    return plot.Open(opt.plot, opt.force);
}

// Where --set gives a value no dialog asks of the plant (a makeup flow of a plant without towers):
// a note on standard error, or, for a quiet run, the text its records carry in error_message.
std::string SetsUnasked(const Options& opt, const Plant& design, const std::vector<InputColumn>& columns,
                        const CsvRow& cells)
{
    // An empty result means that nothing is left to put into a record: either every value counts,
    // or the note has just been printed. The callers can therefore use the result as an error
    // message without asking about --quiet again.
    const std::string names = UnaskedCells(design.design, columns, cells);
    if (names.empty()) return names;
    if (!opt.quiet) {
        Say(UnaskedNote("--set " + names, "it changes nothing"));
        return std::string();
    }
    return UnaskedNote(names, "the value changes nothing");
}

// Solves one case from the design operation with the --set values as its row. A refused value ends
// the run with status 3 and no output; a case that ran but carries an error message is still
// written, with status 0.
int Solve(const Options& opt)
{
    std::vector<InputColumn> columns;
    CsvRow cells;
    Plant loaded, design;
    if (brona::Status s = Load(opt.plant, loaded, design); !s.ok()) return Fail(s);
    if (brona::Status s = SetCells(design, opt.sets, StyleOf(opt).units, columns, cells); !s.ok()) return Fail(s);
    const brona::Result<std::string> chosen = ChooseFormat(opt, {"report", "json", "csv"});
    if (!chosen.ok()) return Fail(chosen.status);
    const std::string& format = chosen.value;
    // Refused before the output is opened, so a wrong choice of units or decimals leaves nothing
    // behind.
    if (brona::Status s = StyleAllowed(opt, format); !s.ok()) return Fail(s);
    const RecordStyle style = StyleOf(opt);
    OutputFile out;
    if (brona::Status s = out.Open(opt.output, opt.force); !s.ok()) return Fail(s);
    if (format == "report") out.HoldsProgramText();
    std::string report;
    CaseSolver solver(design);
    // The report is composed only when it is the chosen format; otherwise the solver gets a null
    // pointer.
    Outcome o = solver.Solve(columns, cells, 0, 0, format == "report" ? &report : nullptr);
    // Returning here skips Commit, so the output never gets its final name.
    if (o.refused) return Fail(o.errorMessage, statusRefusedCases);
    const std::string unasked = SetsUnasked(opt, design, columns, cells);
    // The solver's own message takes precedence; the note on values that change nothing only fills
    // an empty one.
    if (o.errorMessage.empty()) o.errorMessage = unasked;
    if (format == "report") {
        out.Write(report);
    } else if (format == "csv") {
        out.Write(CsvLine(CsvHeader(design, columns, false, style)) + CsvLine(CsvCells(design, o, false, style)));
    } else {
        json j;
        j["plant"] = PlantJson(loaded);
        const json record = JsonRecord(design, o, columns, false, style);
        // The record's keys are copied behind "plant" on the same level, in their own order, which
        // ordered_json keeps.
        for (const auto& [k, v] : record.items()) j[k] = v;
        out.Write(Dump(j, 2) + "\n");
    }
    if (brona::Status s = out.Commit(); !s.ok()) return Fail(s, statusWriteFailed);
    return 0;
}

// The loads and heat rates of the range against the river, the cases with a unit curtailed shaded.
brona::Status DrawRangePlot(const std::string& title, const Plant& design, const std::vector<Outcome>& cases,
                            RecordStyle style, OutputFile& plot, const std::string& device)
{
    // Builds two panels, load above heat rate, with one series per unit and a common x. Each case
    // adds one entry to x, to the curtailed marks and to every series, failed cases too, so that
    // the indexes match.
    PlotLayout layout;
    layout.title = title + " - range of cases";
    layout.xLabel = Labelled("river temperature", Quantity::temperature, style) +
                    "; air derived from it (60 % relative humidity)";
    layout.shadedName = "curtailed";
    std::vector<double> x;
    std::vector<char> curtailed;
    const size_t curtailedPlace = UnitPlace("curtailed");
    for (const Outcome& o : cases) {
        // The first weather value of a range outcome is the river temperature, read with the
        // range's own column so that the axis agrees with the written records.
        x.push_back(PlotNumber(o.weather[0], rangeRiverColumn, style));
        bool any = false;
        // One curtailed unit is enough to shade the case in both panels, since the shading belongs
        // to the layout and not to a unit. A field that is not a flag counts as not curtailed.
        for (const auto& unit : o.units) any = any || (unit[curtailedPlace].kind == Field::flag && unit[curtailedPlace].yes);
        curtailed.push_back(any);
    }
    layout.shaded = CurtailedSpans(x, curtailed);
    for (const char* name : {"load", "heat_rate"}) {
        const size_t place = UnitPlace(name);
        PlotPanel panel;
        // PlotYLabel wants an entry of plotYChoices, so the column is mapped back to that table:
        // index 0 for load, 1 for heat_rate.
        panel.yLabel = PlotYLabel(plotYChoices[place == UnitPlace("load") ? 0 : 1], style);
        for (size_t u = 0; u < static_cast<size_t>(design.design.unitCount); ++u) {
            PlotSeries series;
            series.name = "unit " + std::to_string(u + 1);
            series.x = x;
            // A case with an error code gives NaN without its units being read.
            for (const Outcome& o : cases)
                series.y.push_back(o.errorCode == 0 ? PlotNumber(o.units[u][place], unitColumns[place], style) : NAN);
            panel.series.push_back(series);
        }
        layout.panels.push_back(panel);
    }
    return DrawPlot(plot, device, layout);
}

// Solves the plant at each river temperature from rangeTableFrom to rangeTableTo and writes all
// cases as one table, CSV or JSON. A failed case keeps its place among the records and does not
// stop the run.
int Range(const Options& opt)
{
    std::vector<InputColumn> columns;
    CsvRow cells;
    Plant loaded, design;
    if (brona::Status s = Load(opt.plant, loaded, design); !s.ok()) return Fail(s);
    if (brona::Status s = SetCells(design, opt.sets, StyleOf(opt).units, columns, cells); !s.ok()) return Fail(s);
    // These three would be overwritten in every case of the range, so they are refused instead of
    // being ignored.
    for (const InputColumn& c : columns)
        if (c.kind == InputColumn::river || c.kind == InputColumn::dryBulb || c.kind == InputColumn::wetBulb)
            return Fail("--set " + c.name + ": the range of cases sets the river and derives the air from it");
    const brona::Result<std::string> chosen = ChooseFormat(opt, {"table", "csv", "json"});
    if (!chosen.ok()) return Fail(chosen.status);
    const std::string& format = chosen.value;
    if (brona::Status s = StyleAllowed(opt, format); !s.ok()) return Fail(s);
    // Unlike solve, which hands the cells to the solver, this changes design itself, so every
    // temperature starts from the --set values. It must come before the page and the solver are
    // given design.
    if (brona::Status s = ChangeDesignOperation(design, columns, cells); !s.ok()) return Fail(s, statusRefusedCases);
    const std::string unasked = SetsUnasked(opt, design, columns, cells);
    OutputFile out, plot;
    std::string device;
    if (brona::Status s = OpenOutputs(opt, out, plot, device); !s.ok()) return Fail(s);
    PageFile page;
    if (brona::Status s = page.Open(opt.page, opt.force, {{"--output", opt.output}, {"--plot", opt.plot}}); !s.ok())
        return Fail(s);
    page.StartRange(design, opt.plant);
    if (format == "table") out.HoldsProgramText();

    const RecordStyle style = StyleOf(opt);
    std::vector<Outcome> cases;
    // Row i belongs to river temperature rangeTableFrom + i, as does cases[i]. rangeTableRows must
    // therefore cover both ends of the loop below, rangeTableTo - rangeTableFrom + 1 rows.
    std::vector<RangeCase> tableCases(rangeTableRows);
    CaseSolver solver(design);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        // One solve fills both the outcome, for CSV, JSON, plot and page, and the row of the
        // printed table, so the formats cannot disagree.
        cases.push_back(solver.SolveRange(t, tableCases[static_cast<size_t>(t - rangeTableFrom)]));
        if (cases.back().errorMessage.empty()) cases.back().errorMessage = unasked;
    }
    // The temperature is recovered from the index, which holds because the loop above adds one
    // outcome per degree and skips none.
    for (size_t i = 0; i < cases.size(); ++i) page.AddRange(cases[i], rangeTableFrom + static_cast<int>(i));
    if (format == "table") {
        out.Write(RangeTable(design, tableCases));
    } else if (format == "csv") {
        out.Write(CsvLine(RangeHeader(design, style)));
        for (const Outcome& o : cases) out.Write(CsvLine(RangeCells(o, style)));
    } else {
        json j;
        j["plant"] = PlantJson(loaded);
        j["cases"] = json::array();
        for (const Outcome& o : cases) j["cases"].push_back(RangeJson(o, style));
        out.Write(Dump(j, 2) + "\n");
    }
    // The records are committed before the plot is drawn and the page finished, so a failure in
    // either of those still leaves complete records.
    if (brona::Status s = out.Commit(); !s.ok()) return Fail(s, statusWriteFailed);

    if (!opt.plot.empty())
        if (brona::Status s = DrawRangePlot(Title(loaded), design, cases, style, plot, device); !s.ok())
            return Fail(s, statusWriteFailed);
    if (brona::Status s = page.Finish(); !s.ok()) return Fail(s, statusWriteFailed);
    return 0;
}

// --summary monthly needs the time and hours columns, --summary-output the hours and a .csv or
// .json name apart from the other outputs.
brona::Status SummaryAllowed(const Options& opt, const std::vector<InputColumn>& columns, bool& isJson)
{
    // Tells whether the list has a column of a kind; the kind is decided when the header is
    // parsed, so the spelling of the column's name does not matter here.
    auto has = [&](InputColumn::Kind kind) {
        return std::any_of(columns.begin(), columns.end(), [&](const InputColumn& c) { return c.kind == kind; });
    };
    if (opt.summary == "monthly" && !(has(InputColumn::timestamp) && has(InputColumn::hours)))
        return OptionRefused("--summary monthly: the case list needs a time and an hours column");
    // isJson is left as the caller set it when no summary file is asked for; the file is not
    // opened then either.
    if (opt.summaryOutput.empty()) return brona::Status{};
    if (!has(InputColumn::hours))
        return OptionRefused("--summary-output: the case list has no hours column, so there is no summary");
    std::string ext = std::filesystem::path(opt.summaryOutput).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Unlike --output, a summary file has no default format: its extension, in any letter case,
    // must name one.
    isJson = ext == ".json";
    if (!isJson && ext != ".csv")
        return OptionRefused("--summary-output " + opt.summaryOutput + ": a summary is written as .csv or .json");
    // Options that are absent or "-" are passed over; the page is compared separately, when it is
    // opened with the names of the others.
    for (const std::string& other : {opt.output, opt.plot})
        if (!IsStandardOutput(other) && SameFile(opt.summaryOutput, other))
            return OptionRefused("--summary-output " + opt.summaryOutput + ": the same file as " +
                      (other == opt.output ? "--output" : "--plot"));
    return brona::Status{};
}

// What a plot of a case list gathers from each case: x, each unit's y and whether it was curtailed.
struct CasePlot {
    // Also decides how the gathered values are drawn: in list order, on a time axis, as points
    // against a temperature, or as a duration curve.
    std::string x;  // a name of plotXChoices
    size_t yKey = 0;  // in unitColumns
    RecordStyle style;
    // xs and hours hold one entry per case, and so do ys[u] and curtailed[u] for each unit u. Add
    // keeps them in step by adding to all of them every time, with NaN for what is missing.
    std::vector<double> xs, hours;
    std::vector<std::vector<double>> ys;
    std::vector<std::vector<char>> curtailed;

    // Takes one case in list order. cases is the count with this one included, so the first case
    // of the list is drawn at x = 1.
    void Add(const Outcome& o, size_t cases)
    {
        // This number is the x of "case"; "duration" gathers it too but replaces it by hours when
        // the curve is built.
        double value = static_cast<double>(cases);
        if (x == "time") {
            value = o.hasTime ? IsoDays(o.time) : NAN;
        } else if (x == "river" || x == "dry_bulb" || x == "wet_bulb") {
            const size_t k = x == "river" ? 0 : x == "dry_bulb" ? 1 : 2;  // in weatherColumns
            // The length is checked first, so an outcome with fewer weather values gives NaN
            // instead of a read past the end.
            value = k < o.weather.size() ? PlotNumber(o.weather[k], weatherColumns[k], style) : NAN;
        }
        xs.push_back(value);
        // With a weight of 1 for each case the running total counts cases, and Draw then labels
        // the axis "cases" instead of "hours".
        hours.push_back(o.hasHours ? o.hours : 1.0);
        // The values and flags of a unit are read only from a solved case; any other adds NaN and
        // not curtailed.
        const bool solved = !o.refused && o.errorCode == 0;
        for (size_t u = 0; u < ys.size(); ++u) {
            ys[u].push_back(solved ? PlotNumber(o.units[u][yKey], unitColumns[yKey], style) : NAN);
            curtailed[u].push_back(solved && o.curtailed[u]);
        }
    }

    // Each unit's values from the highest down against the hours at or above them: the duration
    // curve, a step a case as wide as its hours (steps of one value drawn as one), its curtailed
    // cases crossed at the middle of theirs. Failed cases are left out; a case weighs its hours (1
    // without an hours column).
    void SortForDuration()
    {
        // Values 800, 750, 800 with hours 2, 3, 1 are taken as 800, 800, 750. The first runs from
        // 0 to 2, the second extends it to 3, and 750 runs from 3 to 6, so x is 0, 3, 3, 6 and y
        // is 800, 800, 750, 750.
        for (size_t u = 0; u < ys.size(); ++u) {
            std::vector<size_t> order;
            // Leaving out NaN also keeps the sort valid: a comparison with NaN is false both ways,
            // which gives no consistent order.
            for (size_t i = 0; i < ys[u].size(); ++i)
                if (std::isfinite(ys[u][i])) order.push_back(i);
            // Sorting indexes and not values keeps each case's hours and curtailed mark attached
            // to it; cases of equal value stay in list order.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ys[u][a] > ys[u][b]; });
            std::vector<double> stepY, stepX;
            std::vector<std::pair<double, double>> crosses;
            double total = 0;
            for (size_t i : order) {
                const double from = total, value = ys[u][i];
                total += hours[i];
                // The cross is placed before equal steps are joined, so each curtailed case keeps
                // its own. In the example above a curtailed third case runs from 2 to 3 and is
                // crossed at 2.5.
                if (curtailed[u][i]) crosses.emplace_back((from + total) / 2, value);
                if (!stepY.empty() && stepY.back() == value) {
                    stepX.back() = total;
                    continue;
                }
                // Two points per step draw its flat top; the next step begins at the same x, which
                // gives the vertical drop between them.
                stepX.insert(stepX.end(), {from, total});
                stepY.insert(stepY.end(), {value, value});
            }
            unitXs.push_back(stepX);
            // The values by case are replaced by the points of the curve, and unitXs grows by one
            // entry per unit, so this may run only once and after the last Add.
            ys[u] = stepY;
            unitCrosses.push_back(crosses);
        }
    }
    std::vector<std::vector<std::pair<double, double>>> unitCrosses;  // per unit, after SortForDuration
    std::vector<std::vector<double>> unitXs;  // per unit, after SortForDuration

    // Both point into the fixed tables above and are null until Choose has found its entries; Draw
    // uses them without a further test.
    const PlotChoice* yChoice = nullptr;
    const char* xLabel = nullptr;

    // The axes --plot-x and --plot-y choose; optionError with why.
    brona::Status Choose(const Options& opt, const Plant& design, const std::vector<InputColumn>& columns,
                         const std::string& listName)
    {
        // Must run before the first Add: it sizes ys and curtailed to the number of units, and Add
        // fills only as many as it finds there. It also runs when no plot is asked for, and then
        // settles on the defaults.
        for (const PlotChoice& c : plotYChoices)
            if (opt.plotY == c.name) yChoice = &c;
        const bool times = std::any_of(columns.begin(), columns.end(),
                                       [](const InputColumn& c) { return c.kind == InputColumn::timestamp; });
        // a list with times is drawn against them unless --plot-x says otherwise
        x = !opt.plotX.empty() ? opt.plotX : times ? "time" : "case";
        for (const auto& [name, label] : plotXChoices)
            if (x == name) xLabel = label;
        if (yChoice == nullptr || xLabel == nullptr) return OptionRefused("--plot-x or --plot-y: unknown choice");
        // A missing time column matters only if something is drawn. The default never leads here,
        // since it picks time only for a list that has such a column.
        if (!opt.plot.empty() && x == "time" && !times)
            return OptionRefused("--plot-x time: " + listName + " has no time column");
        yKey = UnitPlace(yChoice->column);
        style = StyleOf(opt);
        ys.resize(static_cast<size_t>(design.design.unitCount));
        curtailed.resize(static_cast<size_t>(design.design.unitCount));
        return brona::Status{};
    }

    // Draws what was gathered into the plot file.
    brona::Status Draw(const std::string& title, size_t cases, bool weighed, OutputFile& plot,
                       const std::string& device)
    {
        PlotLayout layout;
        layout.title = title + " - " + std::to_string(cases) + " cases";
        const bool weatherX = x == "river" || x == "dry_bulb" || x == "wet_bulb";
        // Only the three temperatures have a unit to show; the other labels are complete in
        // themselves.
        layout.xLabel = weatherX ? Labelled(xLabel, Quantity::temperature, style) : xLabel;
        // Cases that follow each other in the list may lie anywhere on a temperature axis, so they
        // are drawn as separate points.
        layout.points = weatherX;
        layout.timeAxis = x == "time";
        layout.markedName = "curtailed";
        if (layout.timeAxis) layout.xLabel = "time (as the list gives it)";
        if (x == "duration") {
            // Must come before the series are built below, because it rewrites ys and fills unitXs
            // and unitCrosses.
            SortForDuration();
            layout.title = title + " - duration curve of " + std::to_string(cases) + " cases";
            layout.xLabel = std::string(weighed ? "hours" : "cases") + " at or above the value (failed cases left out)";
        }
        PlotPanel panel;
        panel.yLabel = PlotYLabel(*yChoice, style);
        for (size_t u = 0; u < ys.size(); ++u) {
            PlotSeries series{"unit " + std::to_string(u + 1), xs, ys[u], curtailed[u], {}};
            if (x == "duration") {
                series.x = unitXs[u];
                // The marks are one per case and no longer match the points of the curve, which
                // has two per step; the crosses carry the same information at their own places.
                series.marked.clear();
                series.crosses = unitCrosses[u];
            }
            panel.series.push_back(series);
        }
        layout.panels.push_back(panel);
        return DrawPlot(plot, device, layout);
    }
};

// What a case list run notes once on standard error after its cases, or, run quietly, in the
// records concerned: cells no dialog asks of the plant (a makeup without towers), and the blank
// cells of operating columns, which keep the plant's values.
class CaseNotes {
public:
    // Keeps a reference to the plant, which must outlive the notes.
    CaseNotes(const Plant& design, bool quiet) : design_(design), quiet_(quiet) {}

    // The case as SolveRow solves it, a quiet run's record noting its unasked cells; on any thread.
    Outcome Solve(CaseSolver& solver, const std::vector<InputColumn>& columns, const ListRow& r)
    {
        Outcome o = SolveRow(solver, columns, r);
        // A row that already carries an error of its own is not counted as one with unasked cells.
        if (!r.error.empty() || UnaskedCells(design_.design, columns, r.cells).empty()) return o;
        ++unaskedCases_;
        // The note goes into the outcome before it is returned, and so before its record is
        // composed.
        if (quiet_) NoteUnaskedCells(design_.design, columns, r.cells, o);
        return o;
    }

    // Each case in list order, as it is written.
    void Count(const Outcome& o)
    {
        // Adds 1 for each empty cell. The counter is a plain long, so this belongs in the ordered
        // output step, where cases come one at a time, and not in the solving threads. Refused
        // cases are left out, since none of their cells took effect.
        if (!o.refused)
            for (const std::string& cell : o.inputs) blankCells_ += cell.empty();
    }

    // To be called once the solving is over, when both counters have their final values.
    void Report(const std::vector<InputColumn>& columns) const
    {
        if (quiet_) return;
        if (unaskedCases_ > 0) {
            // Only makeup flow columns are named, as the cells that can go unasked are the makeup
            // of a plant without towers.
            std::string names;
            for (const InputColumn& c : columns)
                if (c.kind == InputColumn::makeupFlow) names += (names.empty() ? "" : ", ") + c.name;
            const int n = unaskedCases_.load();
            Say(UnaskedNote(names, "changed nothing in " + std::to_string(n) + (n == 1 ? " case" : " cases")));
        }
        if (blankCells_ > 0)
            Say(std::to_string(blankCells_) + (blankCells_ == 1 ? " blank cell" : " blank cells") +
                " kept the plant's values");
    }

private:
    const Plant& design_;
    const bool quiet_;
    // Raised by solving threads at the same time, hence atomic; blankCells_ is touched only by
    // Count and read by Report.
    std::atomic<int> unaskedCases_{0};
    long blankCells_ = 0;
};

// The records, the plot, the summary and the page, each opened under its temporary name.
brona::Status OpenCaseOutputs(const Options& opt, const std::vector<InputColumn>& columns, OutputFile& out,
                              OutputFile& plot, OutputFile& summaryFile, PageFile& page, std::string& device,
                              bool& summaryJson)
{
    // The checks that need no file come first, so a summary that is refused leaves no temporary
    // file of the other outputs.
    if (brona::Status s = SummaryAllowed(opt, columns, summaryJson); !s.ok()) return s;
    if (brona::Status s = OpenOutputs(opt, out, plot, device); !s.ok()) return s;
    if (!opt.summaryOutput.empty())
        if (brona::Status s = summaryFile.Open(opt.summaryOutput, opt.force); !s.ok()) return s;
    // The page is opened last and is given the names of the other outputs together with the
    // options that set them.
    return page.Open(opt.page, opt.force,
                     {{"--output", opt.output}, {"--plot", opt.plot}, {"--summary-output", opt.summaryOutput}});
}

// The head of the records: the CSV header, or the JSON's plant before its cases.
void WriteCasesHead(OutputFile& out, const std::string& format, const Plant& loaded, const Plant& design,
                    const std::vector<InputColumn>& columns, RecordStyle style)
{
    if (format == "csv") {
        out.Write(CsvLine(CsvHeader(design, columns, true, style)));
    } else {
        json head;
        head["plant"] = PlantJson(loaded);
        std::string text = Dump(head);
        // Dump gives {"plant":{...}} on one line; without its last brace the list of cases can be
        // added as the next key. WriteCasesTail must close both the list and the object, or the
        // file is not valid JSON.
        text.pop_back();  // the closing brace: the cases follow
        out.Write(text + ",\"cases\":[\n");
    }
    out.CountRecords();
}

// The summary as data into its file (--summary-output) and as a table on standard error.
brona::Status WriteSummaries(const Options& opt, bool hours, const Summary& summary, const MonthlySummary& monthly,
                             OutputFile& summaryFile, bool summaryJson)
{
    // With --summary monthly the file holds the months and not the total, just as the table on
    // standard error does. A JSON case list, by contrast, gets both.
    if (!opt.summaryOutput.empty()) {
        if (opt.summary == "monthly") summaryFile.Write(summaryJson ? Dump(monthly.Json(), 2) + "\n" : monthly.Csv());
        else summaryFile.Write(summaryJson ? Dump(summary.Json(), 2) + "\n" : summary.Csv());
        // The file is completed before the table is printed, so a failed write is reported without
        // a summary above it.
        if (brona::Status s = summaryFile.Commit(); !s.ok()) return s;
    }
    if (!opt.quiet) {
        // The monthly table needs no test of hours, because SummaryAllowed has already refused
        // monthly for a list without them.
        if (opt.summary == "monthly") std::fputs(monthly.Text().c_str(), stderr);
        else if (hours) std::fputs(summary.Text().c_str(), stderr);
    }
    return brona::Status{};
}

// The end of a JSON case list after its records: the summary of a list with hours, and by month.
void WriteCasesTail(OutputFile& out, const std::string& format, const Options& opt, bool hours, const Summary& summary,
                    const MonthlySummary& monthly)
{
    // CSV needs nothing after its last record.
    if (format != "json") return;
    // Closes the list that WriteCasesHead began. An empty list is valid too: the head ends in an
    // open bracket and a newline, and this bracket follows directly.
    std::string tail = "\n]";
    if (hours) tail += ",\"summary\":" + Dump(summary.Json());
    if (opt.summary == "monthly") tail += ",\"summary_by_month\":" + Dump(monthly.Json());
    out.Write(tail + "}\n");
}

// The case list solved, with the progress bar shown, and cleared before anything else is said.
brona::Status SolveShowingProgress(const Plant& design, const std::vector<InputColumn>& columns, RowSource& list,
                                   EngineWork& work, bool shown)
{
    // The bar lives only as long as this function. The callback below refers to it, so
    // work.progress must not be called after the return.
    Progress progress(shown);
    work.progress = [&](size_t done, double fraction) { progress.Update(done, fraction); };
    return SolveRows(design, columns, list, work);
}

// Solves a case list row by row while reading it, so the records are written as they come and not
// kept in memory. Solving may run on several threads, but counting, summing and writing all happen
// in emit, in list order. Refused rows still get a record, and the run then ends with status 3.
int Cases(const Options& opt)
{
    Plant loaded, design;
    if (brona::Status s = Load(opt.plant, loaded, design); !s.ok()) return Fail(s);
    CaseList list;
    CsvRow header;
    if (brona::Status s = list.Open(opt.cases, header); !s.ok()) return Fail(s);
    std::vector<InputColumn> columns;
    // The header is checked against the plant, and the name of the list is put before the message
    // since the fault lies in that file.
    if (brona::Status s = ParseHeader(design, header, columns, opt.keep, StyleOf(opt).units, true); !s.ok())
        return Fail(list.name() + ": " + s.message);
    const brona::Result<std::string> chosen = ChooseFormat(opt, {"csv", "json"});
    if (!chosen.ok()) return Fail(chosen.status);
    const std::string& format = chosen.value;
    CasePlot casePlot;
    // Called even without --plot, when it only settles on defaults; nothing is gathered then.
    if (brona::Status s = casePlot.Choose(opt, design, columns, list.name()); !s.ok()) return Fail(s);
    const bool hours = std::any_of(columns.begin(), columns.end(),
                                   [](const InputColumn& c) { return c.kind == InputColumn::hours; });

    // every output is opened before the first case is solved
    OutputFile out, plot, summaryFile;
    PageFile page;
    std::string device;
    bool summaryJson = false;
    if (brona::Status s = OpenCaseOutputs(opt, columns, out, plot, summaryFile, page, device, summaryJson); !s.ok())
        return Fail(s);
    page.StartCases(design, opt.plant, list.name(), columns);
    Summary summary(design.design.unitCount);
    summary.unitSystem = StyleOf(opt).units;
    MonthlySummary monthly(design.design.unitCount);
    int refused = 0;
    size_t cases = 0;
    const RecordStyle style = StyleOf(opt);
    WriteCasesHead(out, format, loaded, design, columns, style);
    // Turns an outcome into the text of its record. It only reads what it captures and touches no
    // counter, which keeps it apart from emit, where the order of cases matters.
    const Compose compose = [&](const Outcome& o) {
        if (format == "csv") return CsvRecord(design, o, true, style);
        return Dump(JsonRecord(design, o, columns, true, style));
    };
    CaseNotes notes(design, opt.quiet);
    // Takes each case with its finished record. All the running totals change here and nowhere
    // else, so they need no locks as long as cases arrive one at a time.
    auto emit = [&](const Outcome& o, const std::string& record) {
        notes.Count(o);
        // cases still holds the number of records before this one, so the comma goes before every
        // JSON record but the first and none is left dangling at the end.
        out.AddRecord(format == "json" && cases != 0 ? ",\n" + record : record);
        // Counted before the plot takes the case, whose x in list order therefore starts at 1.
        ++cases;
        if (o.refused) ++refused;
        summary.Add(o);
        if (opt.summary == "monthly") monthly.Add(o);
        if (!opt.plot.empty()) casePlot.Add(o, cases);
        page.Add(o);
        // False once a write has failed, so that a full disk need not wait for the end of a long
        // list to be noticed.
        return !out.failed();
    };
    EngineWork work;
    // sysconf gives -1 where the number is not known; the maximum with 1 keeps at least one
    // thread.
    work.jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    work.compose = compose;
    work.emit = emit;
    work.flush = [&] { return out.FlushRecords(); };
    work.solve = [&](CaseSolver& solver, const std::vector<InputColumn>& c, const ListRow& r) {
        return notes.Solve(solver, c, r);
    };
    const brona::Status solved = SolveShowingProgress(design, columns, list, work, !opt.quiet);
    if (!solved.ok()) return Fail(solved, statusWriteFailed);
    // Comes after the progress bar is gone, so the notes do not run into it.
    notes.Report(columns);
    // A list that breaks off while being read is found only now. Returning before any Commit means
    // that results of part of a list do not pass for the whole; the status is that of bad input.
    if (!list.status().ok()) return Fail(list.status().message + "; no output was completed");
    WriteCasesTail(out, format, opt, hours, summary, monthly);
    // Records first, then summary, plot and page: each is committed on its own, so a failure in a
    // later one leaves the earlier ones complete.
    if (brona::Status s = out.Commit(); !s.ok()) return Fail(s, statusWriteFailed);
    if (brona::Status s = WriteSummaries(opt, hours, summary, monthly, summaryFile, summaryJson); !s.ok())
        return Fail(s, statusWriteFailed);

    if (!opt.plot.empty())
        if (brona::Status s = casePlot.Draw(Title(loaded), cases, hours, plot, device); !s.ok())
            return Fail(s, statusWriteFailed);
    if (brona::Status s = page.Finish(); !s.ok()) return Fail(s, statusWriteFailed);
    // Only cells that were refused count here. A case that was accepted but ended with an error
    // code is marked in its record and does not change the exit status.
    if (refused > 0) {
        Say(std::to_string(refused) + " of " + std::to_string(cases) +
            " cases failed on a cell (see their error_message)");
        return statusRefusedCases;
    }
    return 0;
}

// A case list from an hourly weather file, with the river temperatures given.
int Weather(const Options& opt)
{
    // Builds the whole list in memory and opens the output only afterwards, so a bad weather or
    // river file leaves no output behind. No plant is read.
    WeatherCaseOptions options;
    options.year = opt.year;
    const bool readings = !opt.riverFile.empty();
    if (readings && (!opt.river.empty() || !opt.riverMonthly.empty()))
        return Fail("--river-file gives the river of every hour: not with --river or --river-monthly");
    // With readings from a file the monthly values are left unset, since each hour takes its river
    // from the readings.
    if (!readings)
        if (brona::Status s = RiverByMonth(opt.river, opt.riverMonthly, options.riverF); !s.ok()) return Fail(s);
    // Only the check is wanted: csv is the single format, so the chosen value is not used, but an
    // output named .json is refused.
    if (const brona::Result<std::string> chosen = ChooseFormat(opt, {"csv"}); !chosen.ok()) return Fail(chosen.status);
    WeatherFile file;
    if (brona::Status s = ReadWeatherFile(opt.weather, file); !s.ok()) return Fail(s);
    // Must follow the reading of the weather file, whose time zone is needed to place the
    // readings.
    if (readings)
        if (brona::Status s = ReadRiverFile(opt.riverFile, file.timeZoneHours, options.readings); !s.ok())
            return Fail(s);
    std::string csv;
    WeatherCaseTally tally;
    if (const WeatherStatus s = WeatherCaseList(file, options, csv, tally); !s.ok())
        return Fail((opt.weather == "-" ? std::string("standard input") : opt.weather) + ": " + WeatherFaultText(s));
    OutputFile out;
    if (brona::Status s = out.Open(opt.output, opt.force); !s.ok()) return Fail(s);
    out.Write(csv);
    if (brona::Status s = out.Commit(); !s.ok()) return Fail(s, statusWriteFailed);
    if (opt.quiet) return 0;
    // The note is collected as one text of several lines, printed by Say at the end so that each
    // line carries the program name.
    std::string note = (file.location.empty() ? "the weather file" : file.location) + ": " + std::to_string(tally.hours) +
                       " records, " + tally.first + " to " + tally.last + "\n";
    // With --year given every time has that year anyway, so there is nothing to explain. The year
    // shown is the first four characters of the first time in the list.
    if (tally.mixedYears && opt.year == 0)
        note += "the months come from different years (a typical year): all are given the year " +
                tally.first.substr(0, 4) + " (--year sets another)\n";
    note += "wet bulb from the dew point in " + std::to_string(tally.fromDewPoint) + ", from the relative humidity in " +
            std::to_string(tally.fromHumidity) + ", at the station pressure";
    if (tally.standardPressure > 0)
        note += " (where missing, in " + std::to_string(tally.standardPressure) +
                ", the standard atmosphere's at the station's elevation)";
    note += "\n";
    if (tally.coldAir > 0)
        note += "records with a wet bulb below 5 F, which the cases refuse: " + std::to_string(tally.coldAir) + "\n";
    if (readings)
        note += "river from " + opt.riverFile + ": " + std::to_string(options.readings.size()) + " readings" +
                (tally.noRiver == 0 ? std::string(", one for every record")
                                    : "; no reading holds " + std::to_string(tally.noRiver) + " records (the first " +
                                          tally.firstNoRiver + "): their river cells are empty") +
                "\n";
    std::istringstream lines(note);
    for (std::string line; std::getline(lines, line);) Say(line);
    return 0;
}

// Writes the design description of the plant read from IN, in the form that the extension of OUT
// names; IN and OUT may be of the same kind.
int Convert(const Options& opt)
{
    // Checked first, so an OUT of any other extension is refused before IN is read.
    const brona::Result<bool> outJson = IsJsonPath(opt.out);
    if (!outJson.ok()) return Fail(outJson.status);
    Plant loaded, design;
    if (brona::Status s = Load(opt.in, loaded, design); !s.ok()) return Fail(s);
    OutputFile out;
    if (brona::Status s = out.Open(opt.out, opt.force); !s.ok()) return Fail(s);
    if (outJson.value) {
        out.Write(Dump(DesignJson(loaded), 2) + "\n");
    } else {
        // The bytes are written as they are, with no newline added, since they are the plant file
        // itself.
        out.Write(PlantFileText(loaded));
    }
    if (brona::Status s = out.Commit(); !s.ok()) return Fail(s, statusWriteFailed);
    return 0;
}

// The check is the loading: a plant that cannot be read or breaks a rule fails in Load with the
// reason and status 2, and any other gets one line on standard output.
int Check(const Options& opt)
{
    Plant loaded, design;
    if (brona::Status s = Load(opt.plant, loaded, design); !s.ok()) return Fail(s);
    const int units = loaded.design.unitCount, towers = loaded.design.towerCount;
    const std::string line = "ok: " + DataTextForTerminal(opt.plant) + ": " + Title(loaded) + " (" +
                             std::to_string(units) + (units == 1 ? " unit, " : " units, ") +
                             std::to_string(towers) + (towers == 1 ? " tower)\n" : " towers)\n");
    // Goes through the C library's buffer, so a failed write may show only at the flush in
    // RunBatchTool.
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
}

// The options the commands share, added to a command.
struct CommonOptions {
    // The parser stores its results through references to these fields, so the Options must
    // outlive the parsing.
    Options& opt;

    void Plant(CLI::App* sub) const { sub->add_option("PLANT", opt.plant, "plant file (.PCS or .json)")->required(); }
    void Sets(CLI::App* sub) const
    {
        // An option with a vector takes all the words after it unless told otherwise. One value
        // for each --set keeps a following PLANT from being swallowed, and TakeAll gathers
        // repeated uses in their order.
        sub->add_option("--set", opt.sets, "KEY=VALUE: an operating value, named as a case list column (river=75, u1_load=800)")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    void Style(CLI::App* sub) const
    {
        sub->add_option("--units", opt.units,
                        "ip (default: F, gpm, in.Hg, Btu/kWh) or si (C, m3/s, kPa, kJ/kWh), inputs and records alike")
            ->check(CLI::IsMember({"ip", "si"}));
        sub->add_option("--precision", opt.precision,
                        "shown (default: the program's decimals) or full (the shortest decimal of the model's float)")
            ->check(CLI::IsMember({"shown", "full"}));
    }
    void Output(CLI::App* sub, const char* formats, const char* forceHelp) const
    {
        // A null formats, as weather passes, means a command with a single format: no --format is
        // offered and the help says nothing of extensions.
        sub->add_option("-o,--output", opt.output,
                        formats != nullptr ? "write to this file instead of standard output; .csv or .json chooses the format"
                                           : "write to this file instead of standard output");
        // The same text serves as the help and, through FormatsOf, as the list of words accepted.
        if (formats != nullptr) sub->add_option("--format", opt.format, formats)->check(CLI::IsMember(FormatsOf(formats)));
        sub->add_flag("-f,--force", opt.force, forceHelp);
        sub->add_flag("-q,--quiet", opt.quiet, "no progress, notes or summary on standard error (errors still)");
    }
};

struct Commands {
    // The pointers belong to the CLI::App that made them and are valid as long as it is.
    CLI::App *solve, *range, *cases, *weather, *convert, *check;
};

CLI::App* AddCases(CLI::App& app, const CommonOptions& common)
{
    Options& opt = common.opt;
    CLI::App* cases = app.add_subcommand("cases", "a case list: one solution per row");
    common.Plant(cases);
    // "-" is an ordinary positional value here, which the reader of the list takes as standard
    // input.
    cases->add_option("CASES", opt.cases, "case list (CSV with a header row; - reads standard input)")->required();
    common.Output(cases, "csv (default) or json", "replace existing output, plot and summary files");
    common.Style(cases);
    cases->add_option("-j,--jobs", opt.jobs, "threads solving cases (default and 0: the number of cores)")
        ->check(CLI::Range(0, 256));
    cases->add_option("--plot", opt.plot, "also draw a result against an input (.svg, .pdf)");
    cases->add_option("--plot-x", opt.plotX,
                      "time (default with a time column), case (default otherwise), duration, river, dry_bulb or wet_bulb")
        ->check(CLI::IsMember({"case", "time", "duration", "river", "dry_bulb", "wet_bulb"}));
    cases->add_option("--plot-y", opt.plotY, "load (default), heat_rate, backpressure or level")
        ->check(CLI::IsMember({"load", "heat_rate", "backpressure", "level"}));
    // One name for each --keep, gathered over repeated uses as with --set, so a following PLANT or
    // CASES is not taken for a column.
    cases->add_option("--keep", opt.keep, "NAME: a column of the case list carried to the records untouched")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cases->add_option("--summary", opt.summary, "total (default) or monthly (needs time and hours columns)")
        ->check(CLI::IsMember({"total", "monthly"}));
    cases->add_option("--summary-output", opt.summaryOutput, "also write the summary as data (.csv or .json)");
    cases->add_option("--page", opt.page, "also write the study page: one self-contained HTML file");
    return cases;
}

Commands AddCommands(CLI::App& app, Options& opt)
{
    // This helper may end with the function: the options refer to the fields of opt and not to it.
    // Several commands fill the same field, such as opt.plant, which is harmless because only one
    // command is accepted in a run.
    const CommonOptions common{opt};
    Commands c{};
    c.solve = app.add_subcommand("solve", "one solution of the plant");
    common.Plant(c.solve);
    common.Sets(c.solve);
    common.Output(c.solve, "report (default), json or csv", "replace an existing output file");
    common.Style(c.solve);

    c.range = app.add_subcommand("range", "the range of cases: river 32 to 99 F, the air derived");
    common.Plant(c.range);
    common.Sets(c.range);
    common.Output(c.range, "table (default), csv or json", "replace existing output and plot files");
    common.Style(c.range);
    c.range->add_option("--plot", opt.plot, "also draw load and heat rate against river temperature (.svg, .pdf)");
    c.range->add_option("--page", opt.page, "also write the study page: one self-contained HTML file");

    c.cases = AddCases(app, common);

    c.weather = app.add_subcommand("weather", "a case list from an hourly weather file (EPW)");
    c.weather->add_option("EPW", opt.weather, "weather file: EPW, 8 header lines, then a line an hour (- reads standard input)")
        ->required();
    c.weather->add_option("--river", opt.river, "river temperature of every hour, F");
    c.weather->add_option("--river-monthly", opt.riverMonthly, "river temperature of each month, F: 12 numbers, a,b,...");
    c.weather->add_option("--river-file", opt.riverFile,
                          "river readings, CSV time,river (F): each hour takes the last reading at or before it");
    c.weather->add_option("--year", opt.year, "the year of every time (default: the file's)")->check(CLI::Range(1, 9999));
    common.Output(c.weather, nullptr, "replace an existing output file");

    c.convert = app.add_subcommand("convert", "a plant between .PCS and .json (chosen by extension)");
    c.convert->add_option("IN", opt.in, "plant file to read")->required();
    c.convert->add_option("OUT", opt.out, "plant file to write")->required();
    // convert has its own --force instead of the common output options, since it names its output
    // as OUT and offers neither --format nor --quiet.
    c.convert->add_flag("-f,--force", opt.force, "replace an existing OUT");

    c.check = app.add_subcommand("check", "read a plant and say whether it is sound");
    common.Plant(c.check);
    return c;
}

int Run(int argc, char** argv)
{
    // Comes before any file is opened: a file opened while descriptor 0, 1 or 2 is closed would
    // take that number, and text meant for a standard stream would end up in it.
    OpenClosedStandardDescriptors();
    CLI::App app{"brona-batch: the BRONA plant model for scripts and studies (same plant reader, change\n"
                 "rules and solver as the interactive program). See man brona-batch.",
                 "brona-batch"};
    app.set_version_flag("--version", versionText);
    // Exactly one command, which lets the choice below end in check without a test of its own.
    app.require_subcommand(1, 1);
    Options opt;
    const Commands commands = AddCommands(app, opt);
    CLI::App* const solve = commands.solve;
    CLI::App* const range = commands.range;
    CLI::App* const cases = commands.cases;
    CLI::App* const weather = commands.weather;
    CLI::App* const convert = commands.convert;

    // CLI11 would only say that a subcommand is required
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == argv[1]; }).empty())
        return Fail(std::string("unknown command \"") + argv[1] + "\" (try --help)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // the tool's help lists every command with all of its options
        if (app.get_subcommands().empty()) {
            // No command was parsed, so this is the tool's own help; help asked for after a
            // command name is left to CLI11, which prints that command's.
            std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
            return 0;
        }
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // exit prints the message and gives CLI11's own code. --version also arrives here and
        // stays 0; every other code becomes the tool's status for bad input.
        int status = app.exit(e);
        return status == 0 ? 0 : statusBadInput;
    }
    // Installed before any output is opened, so the handlers are in place for the whole life of
    // the temporary files.
    InstallOutputSignalHandlers();
    // Done once for all commands, before any of them opens a file. It compares names and files
    // only, so --force cannot get round it.
    if (brona::Status s = OutputsAreNotInputs(opt); !s.ok()) return Fail(s);
    try {
        // A subcommand tests true when it was the one on the command line.
        if (*solve) return Solve(opt);
        if (*range) return Range(opt);
        if (*cases) return Cases(opt);
        if (*convert) return Convert(opt);
        if (*weather) return Weather(opt);
        return Check(opt);
    } catch (const std::exception& e) {
        // the outputs' temporary files are gone with the stack
        return Fail(std::string("internal error: ") + e.what() + "; no output was completed", statusWriteFailed);
    }
}

}  // namespace

// Runs the command and then makes sure that what it printed has really left the process, since a
// buffered write can fail as late as the flush.
int RunBatchTool(int argc, char** argv)
{
    const int status = Run(argc, argv);
    // what went through the C library (check's line, the help) is flushed here and a failed write
    // reported, as the outputs' own writes are: before, check > /dev/full answered 0
    const bool flushed = std::fflush(stdout) == 0;
    // Saved at once, because the calls that follow may change errno before the message is made.
    const int error = errno;
    std::cout.flush();
    if (flushed && !std::ferror(stdout) && !std::cout.fail()) return status;
    // errno tells something only if the flush itself failed; an error left over from an earlier
    // write has lost its cause and gets a general text.
    Say(std::string("standard output: ") + (flushed ? "a write failed" : std::strerror(error)));
    // A failure the command has already reported keeps its own status; only a run that would have
    // ended in success turns into a failed write.
    return status == 0 ? statusWriteFailed : status;
}

}  // namespace brona::detail
