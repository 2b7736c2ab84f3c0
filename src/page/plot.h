// Plots of studies through PLplot: one or two panels sharing the x axis, one line (or a cloud of
// markers, or a stack of bars) per unit, a legend by unit, curtailed cases marked on each unit's
// line or cloud, shaded spans of x for the range of cases, and maps of cells coloured by level.
// The batch tool's --plot files and the study page's inline drawings are drawn by the same code.
#pragma once

#include <string>
#include <vector>

#include "brona/status.h"

namespace brona::detail {

struct PlotSeries {
    std::string name;             // legend text, e.g. "unit 1"
    std::vector<double> x, y;     // NaN in y leaves a gap (a failed case)
    std::vector<char> marked;     // per point: curtailed, drawn with a cross; empty for none
    std::vector<std::pair<double, double>> crosses;  // more crosses, where no point of x, y is
};

// A filled rectangle of a map, coloured by its level (0 lightest, at most 4).
struct PlotCell {
    double x0, x1, y0, y1;
    int level;
};

struct PlotPanel {
    std::string yLabel;           // with its unit, e.g. "load (MW)"
    std::vector<PlotSeries> series;
    std::vector<PlotCell> cells;  // a map: drawn under the series
    std::vector<std::string> levelNames;  // legend text of the cells' levels, lightest first
    double yFrom = 0, yTo = 0;    // a map's y extent at least (hours of the day: 0 to 24)
    double yTick = 0;             // y between labelled ticks; 0 lets the library choose
};

struct PlotLayout {
    std::string title;            // the plant title and what is shown
    std::string xLabel;
    std::vector<PlotPanel> panels;
    std::vector<std::pair<double, double>> shaded;  // x spans drawn as the curtailed region
    std::string shadedName;       // legend text of the shaded spans
    std::string markedName;       // legend text of the marked points ("curtailed")
    bool points = false;          // markers instead of lines (x not in case order)
    bool timeAxis = false;        // x in days since 1970-01-01: the axis shows months or days
    bool yearless = false;        // a time axis naming months without their year (a map of any year)
    bool bars = false;            // each series' y stacked as bars at x = 0, 1, ... (categories)
    std::vector<std::string> xNames;  // the categories' labels under the bars
    double xFrom = 0, xTo = 0;    // where xTo > xFrom, the x extent as given (a map's year)
};

// The PLplot device for the file's extension (.svg, .pdf, .png where the library has it); refused,
// optionError with a message naming the ones there are.
brona::Result<std::string> PlotDevice(const std::string& path);

// Writes the plot; outputError with a message when the library could not.
brona::Status WritePlot(const std::string& path, const std::string& device, const PlotLayout& layout);

// The plot as SVG text, drawn in memory (no file is made); outputError with a message when the
// library could not. Not to be called from two threads at once: the library has one drawing state.
brona::Result<std::string> PlotSvg(const PlotLayout& layout);

// Days since 1970-01-01 of an ISO 8601 date and time as written (2023-07-01T13:00, a zone after it
// ignored: the clock time of the file is kept); NaN for a text that is none.
double IsoDays(const std::string& text);

}  // namespace brona::detail
