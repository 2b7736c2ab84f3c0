// The study page composed: HTML with its style and its drawings inline, nothing fetched, no script.
#include <cstdio>
#include <string_view>

#include "page/page_plots.h"
#include "page/study_page.h"
#include "plant/design_field.h"

namespace brona::detail {

namespace {

// Nothing may leave the file: no script, no font, style, image or frame from anywhere else.
const char* const styleSheet = R"css(
:root { color: #1a1a1a; background: #fff; font: 15px/1.45 system-ui, sans-serif; }
main { max-width: 62rem; margin: 0 auto; padding: 1rem 1.5rem 3rem; }
h1 { font-size: 1.6rem; margin: 0.5rem 0 0.2rem; }
h2 { font-size: 1.2rem; margin: 2rem 0 0.6rem; border-bottom: 1px solid #bbb; }
h3 { font-size: 1rem; margin: 1.2rem 0 0.4rem; }
p.lede { color: #444; margin-top: 0; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.2rem 1.2rem; }
dt { font-weight: 600; }
dd { margin: 0; }
table { border-collapse: collapse; margin: 0.4rem 0 1rem; font-variant-numeric: tabular-nums; }
th, td { padding: 0.15rem 0.6rem; border-bottom: 1px solid #ddd; }
th { text-align: left; font-weight: 600; vertical-align: bottom; }
td.n, th.n { text-align: right; }
tr.total td { font-weight: 600; border-top: 1px solid #888; }
td.curtailed { background: #ffe0cc; }
td.failed { color: #a00; }
figure { margin: 1rem 0 1.5rem; break-inside: avoid; page-break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { color: #444; font-size: 0.9rem; margin-top: 0.3rem; }
.note { color: #444; font-style: italic; }
@page { margin: 12mm; }
@media print {
  :root { font-size: 10pt; }
  main { max-width: none; padding: 0; }
  h2 { break-after: avoid; page-break-after: avoid; }
  #cases, #summary { break-inside: avoid; page-break-inside: avoid; }
  table { break-inside: auto; }
  tr { break-inside: avoid; }
}
)css";

// Text for the page: the markup's characters escaped, each byte that is not UTF-8 and each control
// character shown as U+FFFD, so that no title or file name changes the markup.
std::string Html(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 110xxxxx is 2 bytes, 1110xxxx is 3, 11110xxx is
        // 4. A stray continuation byte such as 0x82 fits no pattern and gets 0, the mark for a
        // byte to be replaced.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Each following byte must exist and start with the bits 10. The size test comes first, so
        // a sequence cut off by the end of the text is not read past. Setting length to 0 marks
        // the failure and also ends this loop.
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) length = 0;
        // A bad sequence advances one byte only, so that good text right after it is kept: E2 82
        // at the end of the text becomes two replacement characters. A line feed counts as a
        // control character here; a tab passes.
        if (length == 0 || (c < 0x20 && c != '\t') || c == 0x7f) {
            out += "\xEF\xBF\xBD";
            i += length == 0 ? 1 : length;
            continue;
        }
        // Only single-byte characters match the cases; a multi-byte lead falls to the default,
        // which copies the whole sequence. The double quote is escaped because the result also
        // goes into attribute values, as in the aria-label that Figure writes.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// A NaN or an infinity becomes "-", so a table cell shows a dash instead of "nan" or "inf".
std::string Fixed(double x, int decimals)
{
    if (!std::isfinite(x)) return "-";
    // The largest double has 309 digits before the point, so 400 characters hold it with sign,
    // point and the 0 or 1 decimals asked for on this page.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return text;
}

// The text goes in as it stands, so a caller passes numbers or text already fit for markup. The
// kind is the whole class attribute and may name several classes, as "n curtailed" does for a
// right-aligned, shaded cell.
std::string Cell(const std::string& text, const char* kind = "n")
{
    return std::string("<td class=\"") + kind + "\">" + text + "</td>";
}

// "design_load_mw" as a heading: "design load<br>MW".
std::string Heading(std::string key)
{
    // No suffix here is the end of another, so their order does not matter. A key with none of
    // them is taken as a value without a unit and gets a one-line heading.
    static const std::pair<const char*, const char*> unitsOfKeys[] = {
        {"_btu_per_kwh", "Btu/kWh"}, {"_inhg", "in.Hg"}, {"_gpm", "gpm"}, {"_mw", "MW"}, {"_f", "F"}};
    std::string unit;
    for (const auto& [suffix, name] : unitsOfKeys) {
        const std::string_view s(suffix);
        // The key must be longer than the suffix, so a key that is nothing but a suffix keeps its
        // text instead of leaving an empty heading.
        if (key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0) {
            key.erase(key.size() - s.size());
            unit = name;
            break;
        }
    }
    // This runs after the suffix search, which needs the underscores still in place.
    for (char& c : key)
        if (c == '_') c = ' ';
    return unit.empty() ? key : key + "<br>" + unit;
}

// Strips spaces at both ends, not tabs or line feeds. For an all-blank text the first search finds
// nothing and the first erase empties the string; the second search then returns npos, which plus
// 1 wraps to 0, and erasing from 0 in an empty string is harmless.
std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The design values of each unit, and of each tower, one row a slot, one column a value.
std::string PlantSection(const StudyPage& page)
{
    const PlantDesign& d = page.plant.design;
    std::string html = "<section id=\"plant\"><h2>The plant</h2>\n<dl><dt>plant file</dt><dd>" + Html(page.plantName) +
                       "</dd><dt>title</dt><dd>" + Html(PageTitle(page)) + "</dd><dt>units</dt><dd>" +
                       std::to_string(d.unitCount) + "</dd><dt>cooling towers</dt><dd>" +
                       (d.towerCount == 0 ? std::string("none: every unit once-through") : std::to_string(d.towerCount)) +
                       "</dd></dl>\n";
    // One loop body writes both tables: pass 0 is the units, pass 1 the towers. A plant without
    // towers gets no tower table, and the list above says so in words.
    for (int towers = 0; towers < 2; ++towers) {
        const int count = towers ? d.towerCount : d.unitCount;
        if (count == 0) continue;
        html += std::string("<table id=\"") + (towers ? "tower" : "unit") + "-design\"><tr><th>" +
                (towers ? "tower</th><th>draft</th><th>units cooled" : "unit") + "</th>";
        // The heading row and the data rows walk designFields with the same filter and in the same
        // order; that alone keeps each value under its heading, so a change to one loop belongs in
        // the other too.
        for (const DesignField& f : designFields)
            if (f.OfTowers() == (towers != 0)) html += "<th class=\"n\">" + Heading(f.key) + "</th>";
        html += "</tr>\n";
        for (int slot = 0; slot < count; ++slot) {
            html += "<tr><td>" + std::to_string(slot + 1) + "</td>";
            if (towers) {
                const TowerDesign& t = d.towers[slot];
                std::string cooled;
                // A 0 in the tower's list is an empty place and is skipped: 1, 0, 3 reads "1, 3".
                for (int16_t u : t.units)
                    if (u != 0) cooled += (cooled.empty() ? "" : ", ") + std::to_string(u);
                html += std::string("<td>") + (t.draft == 'N' ? "natural" : "mechanical") + "</td><td>" + cooled + "</td>";
            }
            // The value is the field's own file text for this slot, trimmed of its blanks, so that
            // the number of decimals is the field's choice and not this page's.
            for (const DesignField& f : designFields)
                if (f.OfTowers() == (towers != 0)) html += Cell(Trimmed(f.FileSlotText(f.Get(d, slot), false)));
            html += "</tr>\n";
        }
        html += "</table>\n";
    }
    return html + "</section>\n";
}

// A low above the high marks a span that no case has widened, and equal ends are shown once: 40
// and 75.5 give "40.0 to 75.5 F", 60 and 60 give "60.0 F".
std::string Span(const WeatherSpan& w)
{
    if (w.low > w.high) return "no case solved";
    if (w.low == w.high) return Fixed(w.low, 1) + " F";
    return Fixed(w.low, 1) + " to " + Fixed(w.high, 1) + " F";
}

// Where the cases came from: the list, its rows and times, the weather.
std::string SourceSection(const StudyPage& page)
{
    std::string html = "<section id=\"cases\"><h2>The cases</h2>\n<dl>";
    // Term and text are put in unescaped, so whatever comes from the case list or its file name
    // passes through Html before it gets here.
    auto item = [&](const std::string& term, const std::string& text) { html += "<dt>" + term + "</dt><dd>" + text + "</dd>"; };
    if (page.range) {
        item("cases", "the range of cases: " + std::to_string(page.cases) +
                          " solutions, the river at each whole degree from 32 to 99 F, each from the plant's operating "
                          "state with only the weather changed");
        item("air", "derived from the river: the wet bulb rises in a straight line from -10 F at 32 F to 90 F at 90 F, "
                    "the dry bulb is the one at which it means 60 % relative humidity");
    } else {
        item("case list", Html(page.source));
        item("cases", std::to_string(page.cases) + " rows, " + std::to_string(page.refused) + " refused on a cell, " +
                          std::to_string(page.failed) + " whose solution failed");
        // First above last means that no time was read, and the line is then left out. The day
        // numbers serve for the length only; the ends are shown as the texts kept with them.
        if (page.firstDays <= page.lastDays)
            item("time span", Html(page.firstTime) + " to " + Html(page.lastTime) + " (" +
                                  Fixed(page.lastDays - page.firstDays, 1) + " days)");
        if (page.columns.hours) item("hours", Fixed(page.summary.hours, 1) + ", the weights of the cases");
        // Both arrays run parallel to page.weather: index 0 is the river, 1 the dry bulb, 2 the
        // wet bulb. The first holds the words shown, the second the column names of the case list,
        // which the reader needs when a column is absent and the plant's operating value stood in
        // for it.
        const char* const names[] = {"river", "dry bulb", "wet bulb"};
        const char* const columns[] = {"river", "dry_bulb", "wet_bulb"};
        for (size_t k = 0; k < 3; ++k)
            item(names[k], std::string(page.weather[k].fromList ? "the list's " : "the plant's operating value (no ") +
                               columns[k] + (page.weather[k].fromList ? " column: " : " column): ") +
                               Span(page.weather[k]));
    }
    item("made by", Html(page.generator) + ", the plant's own model and change rules");
    return html + "</dl>\n</section>\n";
}

// The cells of one tally in the column order of the summary table's heading in SummarySection; the
// two must change together.
std::string TallyCells(const Tally& t, bool all)
{
    std::string html = Cell(Fixed(t.energy, 1)) + Cell(Fixed(t.lost, 1)) + Cell(Fixed(t.curtailed, 1));
    if (!all) return html;
    // The heat rate is a mean weighted by hours: 2 hours at 9000 and 1 at 9300 sum to 27300, and
    // over 3 hours give 9100. With no hours to divide by, as for a unit that never ran, the cell
    // shows a dash.
    return html + Cell(Fixed(t.down, 1)) + Cell(Fixed(t.failed, 1)) +
           Cell(t.heatRateHours > 0 ? Fixed(t.heatRateSum / t.heatRateHours, 0) : "-");
}

std::string SummarySection(const StudyPage& page)
{
    std::string html = "<section id=\"summary\"><h2>Summary</h2>\n";
    // Every figure of this table is weighted by hours, so without that column a note replaces the
    // table, and the section is closed on this way out as well.
    if (!page.columns.hours)
        return html + "<p class=\"note\">The case list has no hours column: its cases carry no energy.</p></section>\n";
    html += "<p>" + std::to_string(page.summary.cases) + " cases, " + Fixed(page.summary.hours, 1) +
            " hours. Energy is lost only where a unit is curtailed (its backpressure at its limit); the heat rate is "
            "weighted by hours, the plant's of an hour by its units' loads.</p>\n"
            "<table id=\"summary-table\"><tr><th></th><th class=\"n\">energy<br>MWh</th><th class=\"n\">lost<br>MWh</th>"
            "<th class=\"n\">hours<br>curtailed</th><th class=\"n\">hours<br>down</th><th class=\"n\">hours<br>failed</th>"
            "<th class=\"n\">heat rate<br>Btu/kWh</th></tr>\n";
    for (size_t u = 0; u < page.summary.units.size(); ++u)
        html += "<tr><td>unit " + std::to_string(u + 1) + "</td>" + TallyCells(page.summary.units[u], true) + "</tr>\n";
    // The plant's row comes from a tally of its own and is not added up from the rows above: the
    // hours of units curtailed at the same time would count twice in a sum.
    html += "<tr class=\"total\"><td>plant</td>" + TallyCells(page.summary.plant, true) + "</tr>\n</table>\n";
    return html + "</section>\n";
}

// The inline drawing of a layout: the library's SVG without its prologue, sized by the page.
brona::Status Figure(const PlotLayout& layout, const std::string& id, const std::string& caption, std::string& html)
{
    // A failed drawing returns before html is touched, so no half figure is added.
    const brona::Result<std::string> drawn = PlotSvg(layout);
    if (!drawn.ok()) return drawn.status;
    const std::string& svg = drawn.value;
    // The search skips the XML declaration and whatever else stands before the root element; the
    // opening tag then ends at the first '>' after it. The drawing's content is copied from there
    // on, while the tag itself is written anew.
    const size_t start = svg.find("<svg");
    std::string out = "<svg role=\"img\" aria-label=\"" + Html(layout.title) + "\"";
    size_t at = svg.find('>', start);
    // keep the view box, drop the namespaces (HTML gives them) and the fixed size
    const std::string head = svg.substr(start, at - start);
    // The 9 is the length of the searched text, so the second find starts inside the value and
    // stops at its closing quote, which is kept. The view box carries the drawing's proportions,
    // which the style sheet's full width and automatic height rely on.
    const size_t box = head.find("viewBox=\"");
    if (box != std::string::npos) out += " " + head.substr(box, head.find('"', box + 9) + 1 - box);
    out += ">";
    // the library's indentation and line breaks are a third of its bytes
    bool blank = false;
    // Each run of spaces and line feeds shrinks to one space: a line feed and four spaces before a
    // tag leave a single space. One has to stay, since a blank may be all that parts two
    // attributes or two words.
    for (size_t i = at + 1; i < svg.size(); ++i) {
        const char c = svg[i];
        const bool isBlank = c == '\n' || c == ' ';
        if (isBlank && blank) continue;
        out += c == '\n' ? ' ' : c;
        blank = isBlank;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    // the library names its clipping paths alike in every drawing: each gets names of its own
    for (const char* name : {"id=\"", "url(#"}) {
        // All the drawings share one document, where a reference to a repeated id would find the
        // first one and clip by another figure's shape. The definition and its references get the
        // same prefix, so "text-clipping" becomes "daily-text-clipping" in both. This needs an id
        // that no other figure of the page uses.
        const std::string from = std::string(name) + "text-clipping", to = std::string(name) + id + "-text-clipping";
        // The search resumes behind the inserted text, so a name already changed is not looked at
        // again.
        for (size_t k = out.find(from); k != std::string::npos; k = out.find(from, k + to.size())) out.replace(k, from.size(), to);
    }
    html += "<figure id=\"" + id + "\">" + out + "\n<figcaption>" + caption + "</figcaption></figure>\n";
    return brona::Status{};
}

// The caller makes sure that there is at least one month. The heading has one column for each unit
// of the summary, and the rows take theirs from the month's own unit list, so both must hold the
// same units in the same order.
std::string MonthTable(const StudyPage& page)
{
    const nlohmann::ordered_json months = page.monthly.Json();
    std::string html = "<table id=\"month-table\"><tr><th>month</th><th class=\"n\">hours</th><th class=\"n\">energy<br>MWh"
                       "</th><th class=\"n\">lost<br>MWh</th><th class=\"n\">hours<br>curtailed</th>";
    for (size_t u = 0; u < page.summary.units.size(); ++u)
        html += "<th class=\"n\">unit " + std::to_string(u + 1) + "<br>lost MWh</th>";
    html += "</tr>\n";
    std::string year;
    for (const auto& m : months) {
        const std::string name = m["month"].get<std::string>();
        const auto figure = [&](const nlohmann::ordered_json& t, const char* key) { return Cell(Fixed(t[key].get<double>(), 1)); };
        // The month's name is text of the form "2023-11": characters 0 to 3 are the year and those
        // from 5 on the month. The flag passed to MonthName is true when the year differs from the
        // row before or the month is January, so for 2023-11, 2023-12 and 2024-01 it is true,
        // false, true. The first row compares with an empty year and is true as well.
        html += "<tr><td>" + Html(MonthName(name, name.substr(0, 4) != year || name.substr(5) == "01")) + "</td>" +
                Cell(Fixed(m["hours"].get<double>(), 1)) + figure(m["plant"], "energy_mwh") + figure(m["plant"], "lost_mwh") +
                figure(m["plant"], "hours_curtailed");
        // Set after the row's label is made, which still needs the year of the row before.
        year = name.substr(0, 4);
        for (const auto& unit : m["units"]) html += figure(unit, "lost_mwh");
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// Appends to html as it goes and returns at the first drawing that fails, leaving html cut short;
// StudyPageHtml then throws the text away, so nothing is rolled back here.
brona::Status TimedSections(const StudyPage& page, std::string& html)
{
    // Months need both columns: the time to place a case and the hours to weigh it. The test for
    // an empty list covers a case list that has the columns but left nothing to tally.
    const bool byMonth = page.columns.time && page.columns.hours && !page.monthly.Json().empty();
    if (byMonth) {
        html += "<section id=\"months\"><h2>By month</h2>\n" + MonthTable(page);
        const brona::Status drawn = Figure(MonthlyLossLayout(page), "monthly-loss",
                                           "The MWh each unit lost to curtailment in each month, stacked.", html);
        if (!drawn.ok()) return drawn;
        html += "</section>\n";
    }
    html += "<section id=\"plots\"><h2>Loads</h2>\n";
    // The duration curve orders the loads by size and not by time, so it is drawn before the test
    // for timed data.
    brona::Status drawn = Figure(DurationLayout(page), "duration",
                                 "Each unit's load from the highest down against the hours at or above it; a cross "
                                 "marks a load at which the unit was curtailed.",
                                 html);
    if (!drawn.ok()) return drawn;
    if (page.dailyLoads.empty()) {
        html += "<p class=\"note\">The case list has no time column: no plot against the time.</p>\n";
        return brona::Status{};
    }
    // This plot and the next place cases in time, so they are reached only when there are daily
    // loads.
    drawn = Figure(DailyLoadLayout(page), "daily",
                   "Each unit's mean load, weighted by hours, through the list's time span.", html);
    if (!drawn.ok()) return drawn;
    drawn = Figure(CurtailedMapLayout(page), "curtailed-map",
                   "The hours in which a unit was curtailed, by day of the year and hour of the day, coloured by the "
                   "MW the plant lost in them; a blank cell had no curtailment.",
                   html);
    if (!drawn.ok()) return drawn;
    html += "</section>\n";
    return brona::Status{};
}

// The table has 3 weather columns and 2 for each unit, 7 for a plant of two units. Each row's
// load, heat rate and curtailment lists are read by unit index and must cover the plant's unit
// count.
brona::Status RangeSection(const StudyPage& page, std::string& html)
{
    const size_t units = static_cast<size_t>(page.plant.design.unitCount);
    html += "<section id=\"range\"><h2>The range of cases</h2>\n<table id=\"range-table\"><tr><th class=\"n\">river<br>F"
            "</th><th class=\"n\">dry bulb<br>F</th><th class=\"n\">wet bulb<br>F</th>";
    for (size_t u = 0; u < units; ++u)
        html += "<th class=\"n\">unit " + std::to_string(u + 1) + "<br>load MW</th><th class=\"n\">unit " +
                std::to_string(u + 1) + "<br>heat rate</th>";
    html += "</tr>\n";
    for (const PageRangeRow& row : page.rangeRows) {
        html += "<tr>" + Cell(std::to_string(row.river)) + Cell(Fixed(row.dryBulb, 1)) + Cell(Fixed(row.wetBulb, 1));
        for (size_t u = 0; u < units; ++u) {
            // The error belongs to the whole solution, so each unit shows it in one cell as wide
            // as its two columns. That keeps the row's width right, and the loads and heat rates
            // of a failed case are not read.
            if (row.errorCode != 0) {
                html += "<td class=\"failed\" colspan=\"2\">error " + std::to_string(row.errorCode) + "</td>";
                continue;
            }
            // Load and heat rate share the shading, since both are figures of the same curtailed
            // unit.
            const char* kind = row.curtailed[u] ? "n curtailed" : "n";
            html += Cell(Fixed(row.loadMw[u], 0), kind) + Cell(Fixed(row.heatRate[u], 0), kind);
        }
        html += "</tr>\n";
    }
    html += "</table>\n<p class=\"note\">A shaded figure is of a unit curtailed at its backpressure limit.</p>\n";
    const brona::Status drawn = Figure(
        RangeLayout(page), "range-plot",
        "Each unit's load and heat rate against the river temperature; the shaded region has a unit curtailed.", html);
    if (!drawn.ok()) return drawn;
    html += "</section>\n";
    return brona::Status{};
}

}  // namespace

// Builds the page from top to bottom in one string; page.range picks between the range table and
// the summary with its timed plots. The result is either a whole page or an empty string with the
// status of the drawing that failed.
brona::Result<std::string> StudyPageHtml(const StudyPage& page)
{
    std::string html;
    // Escaped once here and used twice below, in the head's title and in the heading; escaping it
    // again would show the entities as text.
    const std::string title = Html(PageTitle(page));
    // The policy makes the browser itself refuse scripts and outside fonts, images and frames.
    // Inline style is the one exception, needed by the style element below and by style attributes
    // within the drawings.
    html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           title + (page.range ? " - range of cases" : " - study") + "</title>\n<style>" + styleSheet +
           "</style>\n</head>\n<body>\n<main>\n<header><h1>" + title + "</h1>\n<p class=\"lede\">" +
           (page.range ? std::string("The range of cases") : "A study of " + std::to_string(page.cases) + " cases from " + Html(page.source)) +
           ", solved by the BRONA cooling-system model.</p></header>\n";
    html += PlantSection(page) + SourceSection(page);
    // The comma operator finishes appending the summary before TimedSections starts, so the
    // summary stands first on the page, and the status kept is that of TimedSections.
    const brona::Status drawn = page.range ? RangeSection(page, html)
                                           : (html += SummarySection(page), TimedSections(page, html));
    // The partly built text is dropped, so a caller never receives a page without its closing tags
    // next to an error.
    if (!drawn.ok()) return {std::string(), drawn};
    html += "</main>\n</body>\n</html>\n";
    return {std::move(html), brona::Status{}};
}

}  // namespace brona::detail
