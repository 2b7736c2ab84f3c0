// Plots of studies through PLplot: one or two panels sharing the x axis, one line (or a cloud of
// markers) per unit, a legend by unit, curtailed cases marked on each unit's line or cloud, shaded
// spans of x for the range of cases.
#pragma once

#include <string>
#include <vector>

struct PlotSeries {
    std::string name;             // legend text, e.g. "unit 1"
    std::vector<double> x, y;     // NaN in y leaves a gap (a failed case)
    std::vector<char> marked;     // per point: curtailed, drawn with a cross; empty for none
    std::vector<std::pair<double, double>> crosses;  // more crosses, where no point of x, y is
};

struct PlotPanel {
    std::string yLabel;           // with its unit, e.g. "load (MW)"
    std::vector<PlotSeries> series;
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
};

// The PLplot device for the file's extension (.svg, .pdf, .png where the library has it); false
// with a message naming the ones there are.
bool PlotDevice(const std::string& path, std::string& device, std::string& message);

// Writes the plot; false with a message when the library could not.
bool WritePlot(const std::string& path, const std::string& device, const PlotLayout& layout, std::string& message);

// Days since 1970-01-01 of an ISO 8601 date and time as written (2023-07-01T13:00, a zone after it
// ignored: the clock time of the file is kept); NaN for a text that is none.
double IsoDays(const std::string& text);
