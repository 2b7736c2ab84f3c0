#include "page/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include <plplot.h>

#include "text/error_line.h"

namespace brona::detail {

namespace {

// Colour map 0: background, ink, the shaded region, one colour per unit, then each unit's colour
// again twice, a step off in blue, for its markers and crosses: in an SVG file their polylines are
// found by these colours and become one compact path a unit.
constexpr int background = 0, ink = 1, shade = 2, firstSeries = 3, unitColours = 6;
constexpr int firstDots = firstSeries + unitColours, firstCrosses = firstDots + unitColours;
constexpr PLINT unitRed[unitColours] = {31, 255, 44, 214, 148, 140};
constexpr PLINT unitGreen[unitColours] = {119, 127, 160, 39, 103, 86};
constexpr PLINT unitBlue[unitColours] = {180, 14, 44, 40, 189, 75};
// then a ramp, light to dark, for the levels of a map of cells
constexpr int firstRamp = firstCrosses + unitColours, rampColours = 5;
constexpr PLINT rampRed[rampColours] = {254, 252, 251, 222, 165};
constexpr PLINT rampGreen[rampColours] = {229, 174, 106, 45, 15};
constexpr PLINT rampBlue[rampColours] = {217, 145, 74, 38, 21};
constexpr int colours = firstRamp + rampColours;

constexpr const char* dotGlyph = "#(850)";    // a filled circle
constexpr const char* crossGlyph = "#(846)";  // a diagonal cross

struct ColourMap {
    PLINT red[colours], green[colours], blue[colours];
};

constexpr ColourMap MakeColourMap()
{
    ColourMap m{};
    const PLINT fixedRed[] = {255, 0, 255}, fixedGreen[] = {255, 0, 224}, fixedBlue[] = {255, 0, 204};
    for (int i = 0; i < firstSeries; ++i) m.red[i] = fixedRed[i], m.green[i] = fixedGreen[i], m.blue[i] = fixedBlue[i];
    for (int u = 0; u < unitColours; ++u)
        for (int k = 0; k < 3; ++k) {
            const int i = firstSeries + k * unitColours + u;
            m.red[i] = unitRed[u];
            m.green[i] = unitGreen[u];
            m.blue[i] = unitBlue[u] ^ k;  // 0: the line, 1: dots, 2: crosses
        }
    for (int r = 0; r < rampColours; ++r)
        m.red[firstRamp + r] = rampRed[r], m.green[firstRamp + r] = rampGreen[r], m.blue[firstRamp + r] = rampBlue[r];
    return m;
}
constexpr ColourMap colourMap = MakeColourMap();

std::string Hex(int index)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(colourMap.red[index]),
                  static_cast<int>(colourMap.green[index]), static_cast<int>(colourMap.blue[index]));
    return text;
}

std::string Extension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool HasDevice(const char* name)
{
    const char* menuTable[128];
    const char* deviceTable[128];
    const char** menus = menuTable;
    const char** devices = deviceTable;
    PLINT n = 128;
    plgDevs(&menus, &devices, &n);
    for (PLINT i = 0; i < n; ++i)
        if (std::string(devices[i]) == name) return true;
    return false;
}

void Range(const std::vector<double>& v, double& lo, double& hi)
{
    for (double x : v)
        if (std::isfinite(x)) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
}

// A little room around the data, so that no point or line sits on the frame, and a span for a
// constant.
void Pad(double& lo, double& hi, double fraction)
{
    if (!(lo <= hi)) lo = 0, hi = 1;
    if (hi - lo < 1e-9) lo -= 1, hi += 1;
    double pad = (hi - lo) * fraction;
    lo -= pad;
    hi += pad;
}

int UnitColour(size_t series, int first)
{
    return first + static_cast<int>(series % unitColours);
}

// Marks at the points: in SVG one polyline through them in the marker colour, which Compact turns
// into a path of marks; elsewhere a glyph at each.
void DrawMarks(const std::vector<PLFLT>& x, const std::vector<PLFLT>& y, int colour, const char* glyph, bool svg)
{
    if (x.empty()) return;
    plcol0(colour);
    if (svg) {
        // a single point still needs a line for the file to hold it
        std::vector<PLFLT> xs = x, ys = y;
        if (xs.size() == 1) xs.push_back(xs[0]), ys.push_back(ys[0]);
        plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    } else {
        plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), glyph);
    }
}

// Draws the finite runs of a series as lines (or every point as a marker), and its marked points.
void DrawSeries(const PlotSeries& s, size_t index, bool points, bool svg)
{
    std::vector<PLFLT> x, y, dotX, dotY, crossX, crossY;
    auto flush = [&] {
        if (x.size() >= 2 && !points) plline(static_cast<PLINT>(x.size()), x.data(), y.data());
        if (x.size() == 1 && !points) dotX.push_back(x[0]), dotY.push_back(y[0]);
        x.clear();
        y.clear();
    };
    plcol0(UnitColour(index, firstSeries));
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.y[i]) || !std::isfinite(s.x[i])) {
            flush();
            continue;
        }
        x.push_back(s.x[i]);
        y.push_back(s.y[i]);
        const bool marked = i < s.marked.size() && s.marked[i];
        if (marked) crossX.push_back(s.x[i]), crossY.push_back(s.y[i]);
        else if (points) dotX.push_back(s.x[i]), dotY.push_back(s.y[i]);
    }
    flush();
    for (const auto& [cx, cy] : s.crosses) crossX.push_back(cx), crossY.push_back(cy);
    DrawMarks(dotX, dotY, UnitColour(index, firstDots), dotGlyph, svg);
    DrawMarks(crossX, crossY, UnitColour(index, firstCrosses), crossGlyph, svg);
}

void Append(std::string& to, std::initializer_list<std::string_view> parts)
{
    for (std::string_view p : parts) to.append(p);
}

// Replaces the polylines in a marker colour (the library cuts a long one into pieces) by one path
// for each unit and kind of mark, holding a mark at each of their points: a round dot or a cross, a
// few bytes a point instead of a text element.
std::string Compact(const std::string& svg)
{
    std::string out;
    out.reserve(svg.size());
    int pendingKind = 0, pendingUnit = 0;  // the marks being gathered: 1 dots, 2 crosses
    std::string d, lastPoint;
    auto flush = [&] {
        if (pendingKind == 0) return;
        Append(out, {"<path fill=\"none\" stroke=\"", Hex(firstSeries + pendingUnit),
                     "\" stroke-linecap=\"round\" stroke-width=\"", pendingKind == 1 ? "6" : "1.5", "\" d=\"", d, "\"/>"});
        pendingKind = 0;
        d.clear();
    };
    size_t at = 0;
    for (;;) {
        const size_t start = svg.find("<polyline", at);
        if (start == std::string::npos) break;
        const size_t end = svg.find("/>", start);
        if (end == std::string::npos) break;
        const std::string element = svg.substr(start, end + 2 - start);
        const std::string between = svg.substr(at, start - at);
        at = end + 2;
        int kind = 0, unit = 0;
        for (int u = 0; u < unitColours && kind == 0; ++u)
            for (int k = 1; k <= 2 && kind == 0; ++k)
                if (element.find("stroke=\"" + Hex(firstSeries + k * unitColours + u) + "\"") != std::string::npos)
                    kind = k, unit = u;
        const size_t points = element.find("points=\"");
        const bool continues = kind == pendingKind && unit == pendingUnit &&
                               between.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!continues) {
            flush();
            out += between;
        }
        if (kind == 0 || points == std::string::npos) {
            out += element;
            continue;
        }
        pendingKind = kind;
        pendingUnit = unit;
        std::istringstream list(element.substr(points + 8, element.find('"', points + 8) - points - 8));
        bool first = true;
        for (std::string pair; list >> pair; first = false) {
            const size_t comma = pair.find(',');
            if (comma == std::string::npos) continue;
            // a piece of a cut polyline starts where the one before it ended
            if (first && continues && pair == lastPoint) continue;
            lastPoint = pair;
            const std::string_view xy(pair);
            Append(d, {"M", xy.substr(0, comma), " ", xy.substr(comma + 1), kind == 1 ? "h0" : "m-3-3l6 6m0-6l-6 6"});
        }
    }
    flush();
    out.append(svg, at, std::string::npos);
    return out;
}

constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The marks of a time axis (x in days) in the window xLo..xHi: a tick of ticks lengths (0: none) at
// x, at the bottom and the top of the frame (yLo, yHi), and its label below the axis.
struct TimeMarks {
    double xLo, xHi;
    bool labels;
    PLFLT yLo, yHi;
    double tick;  // one tick length, in the units of y

    void operator()(double x, const std::string& text, int ticks) const
    {
        if (x < xLo || x > xHi) return;
        if (ticks > 0) {
            pljoin(x, yLo, x, yLo + ticks * tick);
            pljoin(x, yHi, x, yHi - ticks * tick);
        }
        if (labels && !text.empty()) plmtex("b", 1.5, (x - xLo) / (xHi - xLo), 0.5, text.c_str());
    }
};

// Years from the one of t: about ten named, with a tick at each other January when they are few.
void YearTicks(const TimeMarks& mark, const struct tm& t)
{
    const int years = static_cast<int>((mark.xHi - mark.xLo) / 365.25) + 1;
    const int step = std::max(1, (years + 9) / 10);
    for (int y = t.tm_year + 1900;; ++y) {
        struct tm start {};
        start.tm_year = y - 1900;
        start.tm_mday = 1;
        const double day = static_cast<double>(timegm(&start)) / 86400;
        if (day > mark.xHi) break;
        if (y % step == 0) mark(day, std::to_string(y), 2);
        else if (step <= 5) mark(day, "", 1);
    }
}

// Months from the one of t, each named in its middle, the year with the first and with January.
void MonthTicks(const TimeMarks& mark, const struct tm& t, bool yearless)
{
    bool yearShown = false;
    for (int y = t.tm_year + 1900, m = t.tm_mon;; ++m) {
        if (m == 12) m = 0, ++y;
        struct tm start {};
        start.tm_year = y - 1900;
        start.tm_mon = m;
        start.tm_mday = 1;
        const double day = static_cast<double>(timegm(&start)) / 86400;
        if (day > mark.xHi) break;
        mark(day, "", 2);
        const double middle = day + 15;
        if (middle < mark.xLo || middle > mark.xHi) continue;
        std::string text = monthNames[m];
        if (!yearless && (!yearShown || m == 0)) {
            text.append(" ").append(std::to_string(y));
            yearShown = true;
        }
        mark(middle, text, 0);
    }
}

// Hours, the first named with its day.
void HourTicks(const TimeMarks& mark)
{
    const int hours = (mark.xHi - mark.xLo) * 24 > 12 ? 3 : 1;
    bool dayShown = false;
    for (double hour = std::floor(mark.xLo * 24); hour <= mark.xHi * 24; hour += 1) {
        const time_t s = static_cast<time_t>(hour) * 3600;
        struct tm h {};
        gmtime_r(&s, &h);
        if (hour / 24 < mark.xLo) continue;
        const bool labelled = h.tm_hour % hours == 0;
        char text[32] = "";
        if (labelled && !dayShown) std::snprintf(text, sizeof text, "%s %d %02d:00", monthNames[h.tm_mon], h.tm_mday, h.tm_hour);
        else if (labelled) std::snprintf(text, sizeof text, "%02d:00", h.tm_hour);
        dayShown = dayShown || labelled;
        mark(hour / 24, text, labelled ? 2 : 1);
    }
}

// Days, a label every day, every other day or every week.
void DayTicks(const TimeMarks& mark)
{
    const int step = mark.xHi - mark.xLo > 20 ? 7 : mark.xHi - mark.xLo > 6 ? 2 : 1;  // days between labels
    for (double day = std::floor(mark.xLo); day <= mark.xHi; day += 1) {
        const time_t s = static_cast<time_t>(day) * 86400;
        struct tm d {};
        gmtime_r(&s, &d);
        const bool labelled = static_cast<long>(day) % step == 0;
        mark(day, labelled ? std::string(monthNames[d.tm_mon]) + " " + std::to_string(d.tm_mday) : "", labelled ? 2 : 1);
    }
}

// The ticks of a time axis (x in days): months, days for a span under two months, hours for one
// under two days, years for one over three years.
void TimeAxis(double xLo, double xHi, bool labels, bool yearless)
{
    plbox("bc", 0, 0, "", 0, 0);
    PLFLT yLo, yHi, wxLo, wxHi;
    plgvpw(&wxLo, &wxHi, &yLo, &yHi);
    const TimeMarks mark{xLo, xHi, labels, yLo, yHi, (yHi - yLo) * 0.02};
    const time_t first = static_cast<time_t>(std::floor(xLo)) * 86400;
    struct tm t {};
    gmtime_r(&first, &t);
    if (xHi - xLo > 3 * 366) YearTicks(mark, t);
    else if (xHi - xLo >= 60) MonthTicks(mark, t, yearless);
    else if (xHi - xLo < 2) HourTicks(mark);
    else DayTicks(mark);
}

}  // namespace

double IsoDays(const std::string& text)
{
    int y, mo, d, h = 0, mi = 0, n = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || n != 10) return NAN;
    if (text.size() > 10) {
        int m = 0;
        if ((text[10] != 'T' && text[10] != ' ') || std::sscanf(text.c_str() + 11, "%2d:%2d%n", &h, &mi, &m) != 2 || m != 5)
            return NAN;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 24 || mi > 59) return NAN;
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    return static_cast<double>(timegm(&t)) / 86400 + (h + mi / 60.0) / 24;
}

brona::Result<std::string> PlotDevice(const std::string& path)
{
    const std::string ext = Extension(path);
    std::vector<std::pair<std::string, const char*>> offered;
    const std::pair<const char*, const char*> choices[] = {
        {".svg", "svg"}, {".pdf", "pdf"}, {".png", "pngcairo"}, {".png", "png"}};
    for (const auto& [e, d] : choices)
        if (HasDevice(d)) offered.emplace_back(e, d);
    for (const auto& [e, d] : offered)
        if (e == ext) return {d, brona::Status{}};
    std::string message = "plot " + path + ": this PLplot writes";
    std::string last;
    for (const auto& [e, d] : offered)
        if (e != last) message += " " + (last = e);
    message += " files (PNG from SVG: rsvg-convert plot.svg -o plot.png; PostScript from PDF: pdf2ps)";
    return {std::string(), StatusOf(brona::ErrorCode::optionError, message)};
}


namespace {

// The x and y extent of a panel's data (its series, or its bars stacked, or its cells), padded.
void Extent(const PlotLayout& layout, double& xLo, double& xHi)
{
    xLo = INFINITY, xHi = -INFINITY;
    if (layout.xTo > layout.xFrom) {
        xLo = layout.xFrom, xHi = layout.xTo;
        return;
    }
    if (layout.bars) {
        xLo = -0.6, xHi = static_cast<double>(layout.xNames.size()) - 0.4;
        return;
    }
    for (const PlotPanel& p : layout.panels) {
        for (const PlotSeries& s : p.series) Range(s.x, xLo, xHi);
        for (const PlotCell& c : p.cells) Range({c.x0, c.x1}, xLo, xHi);
    }
    if (layout.panels.front().cells.empty()) Pad(xLo, xHi, layout.points ? 0.03 : 0.01);
}

// Bars: the series' values stacked at each category from 0 up; the y extent is the highest stack.
double StackHeight(const PlotPanel& panel, size_t category)
{
    double sum = 0;
    for (const PlotSeries& s : panel.series)
        if (category < s.y.size() && std::isfinite(s.y[category]) && s.y[category] > 0) sum += s.y[category];
    return sum;
}

void YExtent(const PlotLayout& layout, const PlotPanel& panel, double& yLo, double& yHi)
{
    yLo = INFINITY, yHi = -INFINITY;
    if (layout.bars) {
        yLo = 0, yHi = 0;
        for (size_t c = 0; c < layout.xNames.size(); ++c) yHi = std::max(yHi, StackHeight(panel, c));
        if (yHi <= 0) yHi = 1;
        yHi *= 1.08;
        return;
    }
    if (panel.yTo > panel.yFrom) {
        yLo = panel.yFrom, yHi = panel.yTo;
        return;
    }
    for (const PlotSeries& s : panel.series) Range(s.y, yLo, yHi);
    Pad(yLo, yHi, 0.05);
}

void Box(double x0, double x1, double y0, double y1)
{
    PLFLT fx[] = {x0, x1, x1, x0};
    PLFLT fy[] = {y0, y0, y1, y1};
    plfill(4, fx, fy);
}

void DrawBars(const PlotLayout& layout, const PlotPanel& panel)
{
    for (size_t c = 0; c < layout.xNames.size(); ++c) {
        double bottom = 0;
        const double x = static_cast<double>(c);
        for (size_t i = 0; i < panel.series.size(); ++i) {
            const std::vector<double>& y = panel.series[i].y;
            if (c >= y.size() || !std::isfinite(y[c]) || y[c] <= 0) continue;
            plcol0(UnitColour(i, firstSeries));
            Box(x - 0.35, x + 0.35, bottom, bottom + y[c]);
            bottom += y[c];
        }
    }
}

void DrawCells(const PlotPanel& panel)
{
    for (const PlotCell& c : panel.cells) {
        plcol0(firstRamp + std::clamp(c.level, 0, rampColours - 1));
        Box(c.x0, c.x1, c.y0, c.y1);
    }
}

// The frame of panel k of n, its axes, labels and the title above the first.
void DrawFrame(const PlotLayout& layout, const PlotPanel& panel, size_t k, size_t n, double xLo, double xHi)
{
    plcol0(ink);
    plwidth(1);
    plschr(0, 0.9);
    const bool last = k + 1 == n;
    if (layout.timeAxis) TimeAxis(xLo, xHi, last, layout.yearless);
    if (layout.bars) {
        plbox("bc", 0, 0, "", 0, 0);
        for (size_t c = 0; c < layout.xNames.size() && last; ++c)
            plmtex("b", 1.5, (static_cast<double>(c) - xLo) / (xHi - xLo), 0.5, layout.xNames[c].c_str());
    }
    if (layout.timeAxis || layout.bars) plbox("", 0, 0, "bcnstv", panel.yTick, 0);
    else plbox(last ? "bcnst" : "bcst", 0, 0, "bcnstv", panel.yTick, 0);
    plmtex("l", 6.0, 0.5, 0.5, panel.yLabel.c_str());
    if (k == 0) {
        plschr(0, 1.1);
        plmtex("t", 1.5, 0.5, 0.5, layout.title.c_str());
        plschr(0, 0.9);
    }
    if (last) plmtex("b", 3.0, 0.5, 0.5, layout.xLabel.c_str());
}

bool AnyMarked(const PlotLayout& layout)
{
    for (const PlotPanel& p : layout.panels)
        for (const PlotSeries& s : p.series) {
            if (!s.crosses.empty()) return true;
            for (size_t i = 0; i < s.marked.size() && i < s.y.size(); ++i)
                if (s.marked[i] && std::isfinite(s.y[i])) return true;
        }
    return false;
}

// The legend at the right of the first panel: the units (lines, markers or boxes), then the
// shaded region, the marks and the levels of the cells.
void DrawLegend(const PlotLayout& layout, const PlotPanel& panel, bool anyMarked)
{
    struct Entry {
        PLINT opt, colour;
        const char* symbol;
        std::string text;
    };
    std::vector<Entry> entries;
    const PLINT unitKind = layout.bars ? PL_LEGEND_COLOR_BOX : layout.points ? PL_LEGEND_SYMBOL : PL_LEGEND_LINE;
    for (size_t i = 0; i < panel.series.size(); ++i)
        entries.push_back({unitKind, UnitColour(i, firstSeries), dotGlyph, panel.series[i].name});
    if (!layout.shaded.empty()) entries.push_back({PL_LEGEND_COLOR_BOX, shade, dotGlyph, layout.shadedName});
    if (anyMarked) entries.push_back({PL_LEGEND_SYMBOL, ink, crossGlyph, layout.markedName});
    for (size_t l = 0; l < panel.levelNames.size(); ++l)
        entries.push_back({PL_LEGEND_COLOR_BOX, firstRamp + static_cast<PLINT>(std::min<size_t>(l, rampColours - 1)),
                           dotGlyph, panel.levelNames[l]});
    if (entries.empty()) return;
    const size_t n = entries.size();
    std::vector<PLINT> opt, textColours(n, ink), lineColours, lineStyles(n, 1), boxColours, boxPatterns(n, 0),
        symbolColours, symbolNumbers(n, 1);
    std::vector<PLFLT> lineWidths(n, 2.0), boxScales(n, 0.8), boxWidths(n, 1.0), symbolScales(n, 1.0);
    std::vector<const char*> texts, symbols;
    for (const Entry& e : entries) {
        opt.push_back(e.opt);
        lineColours.push_back(e.colour);
        symbolColours.push_back(e.opt == PL_LEGEND_SYMBOL && e.symbol == crossGlyph ? ink : e.colour);
        boxColours.push_back(e.colour);
        symbols.push_back(e.symbol);
        texts.push_back(e.text.c_str());
    }
    PLFLT width = 0, height = 0;
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.02, 0.0, 0.06, background, ink, 1, 0, 0,
             static_cast<PLINT>(n), opt.data(), 1.0, 0.8, 2.0, 0.0, textColours.data(), texts.data(),
             boxColours.data(), boxPatterns.data(), boxScales.data(), boxWidths.data(), lineColours.data(),
             lineStyles.data(), lineWidths.data(), symbolColours.data(), symbolScales.data(), symbolNumbers.data(),
             symbols.data());
}

// Everything between the library's start and its end: the panels one above the other, sharing x.
void DrawLayout(const PlotLayout& layout, bool svg)
{
    plspage(0, 0, 1000, 440 + 300 * static_cast<PLINT>(layout.panels.size() - 1), 0, 0);
    plscmap0(colourMap.red, colourMap.green, colourMap.blue, colours);
    plinit();
    plfontld(1);
    plsyax(8, 0);  // heat rates as 8000, not 0.8 x 10^4
    pladv(0);
    double xLo, xHi;
    Extent(layout, xLo, xHi);
    const double top = 0.90, bottom = 0.12, gap = 0.07;
    const size_t n = layout.panels.size();
    const double height = (top - bottom - gap * double(n - 1)) / double(n);
    const bool anyMarked = AnyMarked(layout);
    for (size_t k = 0; k < n; ++k) {
        const PlotPanel& panel = layout.panels[k];
        double yLo, yHi;
        YExtent(layout, panel, yLo, yHi);
        const double y1 = top - double(k) * (height + gap), y0 = y1 - height;
        plvpor(0.12, 0.80, y0, y1);
        plwind(xLo, xHi, yLo, yHi);
        plcol0(shade);
        for (const auto& [a, b] : layout.shaded) Box(std::max(a, xLo), std::min(b, xHi), yLo, yHi);
        DrawCells(panel);
        if (layout.bars) DrawBars(layout, panel);
        DrawFrame(layout, panel, k, n, xLo, xHi);
        plwidth(2);
        if (!layout.bars)
            for (size_t i = 0; i < panel.series.size(); ++i) DrawSeries(panel.series[i], i, layout.points, svg);
        plwidth(1);
        if (k == 0) DrawLegend(layout, panel, anyMarked);
    }
    plend();
}

}  // namespace

brona::Status WritePlot(const std::string& path, const std::string& device, const PlotLayout& layout)
{
    auto failed = [](const std::string& message) { return StatusOf(brona::ErrorCode::outputError, message); };
    if (layout.panels.empty())
        return failed("nothing to plot");
    const bool svg = device == "svg";
    plsdev(device.c_str());
    plsfnam(path.c_str());
    DrawLayout(layout, svg);
    if (!std::filesystem::exists(path))
        return failed("plot " + path + ": the plotting library wrote nothing");
    if (svg) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        in.close();
        const std::string compact = Compact(bytes.str());
        std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
        outFile << compact;
        outFile.close();
        if (!outFile)
            return failed("plot " + path + ": cannot be written");
    }
    return brona::Status{};
}

brona::Result<std::string> PlotSvg(const PlotLayout& layout)
{
    auto failed = [](const std::string& message) {
        return brona::Result<std::string>{std::string(), StatusOf(brona::ErrorCode::outputError, message)};
    };
    if (layout.panels.empty())
        return failed("nothing to plot");
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    if (file == nullptr)
        return failed("plot: no memory for the drawing");
    plsdev("svg");
    plsfile(file);
    DrawLayout(layout, true);  // the library closes the stream as it ends, which fixes buffer and size
    std::string svg = Compact(std::string(buffer != nullptr ? buffer : "", size));
    std::free(buffer);
    if (svg.find("</svg>") == std::string::npos)
        return failed("plot: the plotting library drew nothing");
    return {std::move(svg), brona::Status{}};
}

}  // namespace brona::detail
