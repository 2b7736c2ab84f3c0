/*
 * Draws stacked panels over one shared x axis into a file through PLplot. PlotDevice maps the
 * file's extension to a driver that the installed library offers, and WritePlot takes a driver
 * name and does the drawing. PLplot keeps its settings in a global current stream, so the order of
 * calls matters: page and colours before plinit, then viewport, window and drawing for each panel,
 * and plend last. Values that are not finite are left out of the y ranges and break the lines.
 */
#include "batch/plot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <plplot.h>

namespace {

// Colour map 0: background, ink, the shaded region, then one colour per unit.
constexpr int background = 0, ink = 1, shade = 2, firstSeries = 3;
// The three arrays are read in parallel, one index per colour, and must stay equally long: index
// 3, the first series, is 31, 119, 180.
constexpr PLINT red[] = {255, 0, 255, 31, 255, 44, 214, 148, 140};
constexpr PLINT green[] = {255, 0, 224, 119, 127, 160, 39, 103, 86};
constexpr PLINT blue[] = {255, 0, 204, 180, 14, 44, 40, 189, 75};
constexpr int colours = static_cast<int>(std::size(red));

std::string Extension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // Lowered so that .SVG matches .svg; the cast is needed because tolower is undefined for
    // negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool HasDevice(const char* name)
{
    static const char* menuTable[128];
    static const char* deviceTable[128];
    const char** menus = menuTable;
    const char** devices = deviceTable;
    // Goes in as the room in the tables and comes back as the number of devices filled in.
    PLINT n = 128;
    plgDevs(&menus, &devices, &n);
    for (PLINT i = 0; i < n; ++i)
        if (std::string(devices[i]) == name) return true;
    return false;
}

// Widens lo and hi, so the caller starts them at plus and minus infinity. Without a finite value
// they stay crossed, which Pad recognises.
void Range(const std::vector<double>& v, double& lo, double& hi)
{
    for (double x : v)
        if (std::isfinite(x)) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
}

// A little room around the data, and a span for a constant.
void Pad(double& lo, double& hi, double fraction)
{
    // Crossed bounds mean no data and become 0 to 1. A constant 5 becomes 4 to 6, since a window
    // of no height cannot be scaled; with a fraction of 0.05 it ends as 3.9 to 6.1.
    if (!(lo <= hi)) lo = 0, hi = 1;
    if (hi - lo < 1e-9) lo -= 1, hi += 1;
    double pad = (hi - lo) * fraction;
    lo -= pad;
    hi += pad;
}

// Draws the finite runs of a series as lines (or every point as a symbol).
void DrawSeries(const PlotSeries& s, bool points)
{
    std::vector<PLFLT> x, y;
    // Draws the run collected so far and empties it. A run of one point gets a symbol, as a line
    // needs two: y of 1, 2, NaN, 4 gives a line through the first two and a symbol at 4.
    auto flush = [&] {
        if (x.size() >= 2 && !points) plline(static_cast<PLINT>(x.size()), x.data(), y.data());
        if (!x.empty() && (points || x.size() == 1)) plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), 1);
        x.clear();
        y.clear();
    };
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.y[i])) {
            flush();
            continue;
        }
        x.push_back(s.x[i]);
        y.push_back(s.y[i]);
    }
    // The last run has no gap after it to draw it.
    flush();
}

}  // namespace

bool PlotDevice(const std::string& path, std::string& device, std::string& message)
{
    const std::string ext = Extension(path);
    std::vector<std::pair<std::string, const char*>> offered;
    // The order is a preference: the first offered device with the extension is taken, so pngcairo
    // wins over png where both are installed.
    const std::pair<const char*, const char*> choices[] = {
        {".svg", "svg"}, {".pdf", "pdf"}, {".ps", "psc"}, {".png", "pngcairo"}, {".png", "png"}};
    for (const auto& [e, d] : choices)
        if (HasDevice(d)) offered.emplace_back(e, d);
    for (const auto& [e, d] : offered)
        if (e == ext) {
            device = d;
            return true;
        }
    message = "plot " + path + ": this PLplot writes";
    std::string last;
    // Comparing with the previous extension names .png once although two devices may offer it;
    // this works because equal extensions stand next to each other.
    for (const auto& [e, d] : offered)
        if (e != last) message += " " + (last = e);
    message += " files (PNG from SVG: rsvg-convert plot.svg -o plot.png)";
    return false;
}

bool WritePlot(const std::string& path, const std::string& device, const PlotLayout& layout, std::string& message)
{
    // Must come first: the page height and the gaps below use the number of panels less one, which
    // would wrap around for zero.
    if (layout.panels.empty()) {
        message = "nothing to plot";
        return false;
    }
    // These settings describe the stream that plinit opens, so they have to precede it. The page
    // grows by 300 for each further panel: three panels give a height of 1040.
    plsdev(device.c_str());
    plsfnam(path.c_str());
    plspage(0, 0, 1000, 440 + 300 * static_cast<PLINT>(layout.panels.size() - 1), 0, 0);
    plscmap0(red, green, blue, colours);
    plinit();
    plfontld(1);
    plsyax(8, 0);  // heat rates as 8000, not 0.8 x 10^4
    pladv(0);

    // One x range over the series of all panels keeps them aligned. Padding by 0 adds no margin
    // but still gives an empty or constant range a width.
    double xLo = INFINITY, xHi = -INFINITY;
    for (const PlotPanel& p : layout.panels)
        for (const PlotSeries& s : p.series) Range(s.x, xLo, xHi);
    Pad(xLo, xHi, 0.0);

    const double top = 0.90, bottom = 0.12, gap = 0.07;
    const size_t n = layout.panels.size();
    // With two panels the height is (0.90 - 0.12 - 0.07) / 2 = 0.355, so the first spans 0.545 to
    // 0.90 and the second 0.12 to 0.475.
    const double height = (top - bottom - gap * double(n - 1)) / double(n);
    for (size_t k = 0; k < n; ++k) {
        const PlotPanel& panel = layout.panels[k];
        double yLo = INFINITY, yHi = -INFINITY;
        for (const PlotSeries& s : panel.series) Range(s.y, yLo, yHi);
        Pad(yLo, yHi, 0.05);
        const double y1 = top - double(k) * (height + gap), y0 = y1 - height;
        // The right fifth of the page is left free for the legend.
        plvpor(0.12, 0.80, y0, y1);
        plwind(xLo, xHi, yLo, yHi);
        // Filled before the axes and the series, which would otherwise be covered.
        plcol0(shade);
        for (const auto& [a, b] : layout.shaded) {
            // Cut to the x range, which the series alone decide: a region from 3 to 20 over data
            // from 0 to 10 is filled from 3 to 10.
            PLFLT fx[] = {std::max(a, xLo), std::min(b, xHi), std::min(b, xHi), std::max(a, xLo)};
            PLFLT fy[] = {yLo, yLo, yHi, yHi};
            plfill(4, fx, fy);
        }
        plcol0(ink);
        plwidth(1);
        plschr(0, 0.9);
        plbox("bcnst", 0, 0, "bcnstv", 0, 0);
        plmtex("l", 6.0, 0.5, 0.5, panel.yLabel.c_str());
        if (k == 0) {
            plschr(0, 1.1);
            plmtex("t", 1.5, 0.5, 0.5, layout.title.c_str());
            plschr(0, 0.9);
        }
        if (k + 1 == n) plmtex("b", 3.0, 0.5, 0.5, layout.xLabel.c_str());
        plwidth(2);
        for (size_t i = 0; i < panel.series.size(); ++i) {
            // Six colours are used in turn, so the seventh series has the colour of the first. The
            // legend repeats this formula and must change with it.
            plcol0(firstSeries + static_cast<int>(i % (colours - firstSeries)));
            DrawSeries(panel.series[i], layout.points);
        }
        plwidth(1);
        // The legend is placed relative to the current viewport, so it is drawn before the next
        // panel sets its own. It names the first panel's series, and colours go by index, so the
        // other panels need their series in the same order.
        if (k != 0) continue;

        // legend at the right of the first panel: the units, then the shaded region
        const std::vector<PlotSeries>& series = panel.series;
        const bool shaded = !layout.shaded.empty();
        const size_t entries = series.size() + (shaded ? 1 : 0);
        std::vector<PLINT> opt(entries), textColours(entries, ink), lineColours(entries), lineStyles(entries, 1),
            boxColours(entries, shade), boxPatterns(entries, 0), symbolColours(entries), symbolNumbers(entries, 1);
        std::vector<PLFLT> lineWidths(entries, 2.0), boxScales(entries, 0.8), boxWidths(entries, 1.0),
            symbolScales(entries, 1.0);
        std::vector<std::string> texts;
        std::vector<const char*> textPointers, symbols(entries, "#(728)");
        for (size_t i = 0; i < series.size(); ++i) {
            // All these arrays run parallel to the entries; opt decides which of them matter for
            // an entry.
            opt[i] = layout.points ? PL_LEGEND_SYMBOL : PL_LEGEND_LINE;
            lineColours[i] = symbolColours[i] = firstSeries + static_cast<int>(i % (colours - firstSeries));
            texts.push_back(series[i].name);
        }
        if (shaded) {
            opt[entries - 1] = PL_LEGEND_COLOR_BOX;
            texts.push_back(layout.shadedName);
        }
        // Pointers are taken only once texts is complete, because a push_back may move the strings
        // and leave earlier pointers dangling.
        for (const std::string& t : texts) textPointers.push_back(t.c_str());
        PLFLT width = 0, legendHeight = 0;
        pllegend(&width, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
                 PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.02, 0.0, 0.06, background, ink, 1, 0,
                 0, static_cast<PLINT>(entries), opt.data(), 1.0, 0.8, 2.0, 0.0, textColours.data(), textPointers.data(),
                 boxColours.data(), boxPatterns.data(), boxScales.data(), boxWidths.data(), lineColours.data(),
                 lineStyles.data(), lineWidths.data(), symbolColours.data(), symbolScales.data(),
                 symbolNumbers.data(), symbols.data());
    }
    // Ends the plot and closes its file, so it has to come before the file is looked for.
    plend();
    if (!std::filesystem::exists(path)) {
        message = "plot " + path + ": the plotting library wrote nothing";
        return false;
    }
    return true;
}
