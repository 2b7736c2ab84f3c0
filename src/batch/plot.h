// Plots of studies through PLplot: one or two panels sharing the x axis, one line (or a cloud of
// points) per unit, a legend by unit, shaded spans of x where units were curtailed.
#pragma once

#include <string>
#include <vector>

struct PlotSeries {
    std::string name;             // legend text, e.g. "unit 1"
    std::vector<double> x, y;     // NaN in y leaves a gap (a failed case)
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
    bool points = false;          // symbols instead of lines (x not in case order)
};

// The PLplot device for the file's extension (.svg, .pdf, .ps, .png where the library has it);
// false with a message naming the ones there are.
bool PlotDevice(const std::string& path, std::string& device, std::string& message);

// Writes the plot; false with a message when the library could not.
bool WritePlot(const std::string& path, const std::string& device, const PlotLayout& layout, std::string& message);
