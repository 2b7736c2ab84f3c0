// Arbitrary bytes as the cases of a study page: each line a case, its first two bytes its loads,
// hours and flags, the rest its time as the list wrote it; the first two lines name the case list
// and the plant. The page is gathered and composed as brona-batch --page does it. A crash, a hang
// or a sanitizer report is a fault, and so is a page that breaks its promises: markup from a name
// reaching the page, bytes that are not UTF-8, a request to anywhere, or daily bins past their bound.
//
// Input: line 0 the case list's name, line 1 the plant's, then at most maxCases cases.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "page/study_page.h"

using namespace brona::detail;

namespace {

constexpr size_t maxCases = 200;  // each page draws four plots: a few ms each under the sanitizers

void Check(bool promise)
{
    if (!promise) std::abort();
}

std::vector<std::string> Lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

// The case of a line: two bytes of figures, then its time.
Outcome Case(const std::string& line, int units)
{
    const unsigned char a = line.size() > 0 ? static_cast<unsigned char>(line[0]) : 0;
    const unsigned char b = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
    Outcome o;
    o.hasHours = o.hasTime = true;
    o.time = line.size() > 2 ? line.substr(2) : "";
    o.refused = (b & 0x80) != 0;
    o.errorCode = o.refused ? -1 : (b & 0x40) ? 2 : 0;
    o.hoursTaken = !o.refused;
    o.hours = (b & 0x0f) / 4.0;
    if (o.time.size() >= 7) o.month = o.time.substr(0, 7);
    for (int u = 0; u < units; ++u) {
        const bool curtailed = ((a >> u) & 1) != 0;
        const int reached = (a * (u + 1)) % 1500;
        o.askedMw.push_back(reached + (curtailed ? b : 0));
        o.reachedMw.push_back(reached);
        o.lostMw.push_back(curtailed ? b : 0);
        o.heatRate.push_back(8000 + a);
        o.curtailed.push_back(curtailed);
        o.down.push_back(reached == 0);
    }
    o.weather.resize(3);
    o.weather[0].kind = o.weather[1].kind = Field::number;
    o.weather[0].value = a % 90 + 32;
    o.weather[1].value = 80.5;
    return o;
}

// Every byte sequence of the page is UTF-8.
bool Utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = Lines(data, size);
    Plant plant{};
    plant.design.unitCount = static_cast<int16_t>(1 + (size % 6));
    StudyPage page;
    StartStudyPage(page, plant, {true, true, true, false, (size & 1) != 0});
    page.source = lines[0];
    page.plantName = lines.size() > 1 ? lines[1] : "";
    page.generator = "fuzz";
    for (size_t i = 2; i < lines.size() && i < maxCases + 2; ++i) AddCaseToPage(page, Case(lines[i], plant.design.unitCount));
    Check(page.dailyLoads.size() <= maxDayBins);
    const brona::Result<std::string> page_html = StudyPageHtml(page);
    if (!page_html.ok()) return 0;
    const std::string& html = page_html.value;
    Check(Utf8(html));
    // nothing that loads: no such element, and a drawing's references only to its own parts
    for (const char* word : {"<script", "<img", "<link", "<iframe", "<object", "<embed"})
        Check(html.find(word) == std::string::npos);
    for (size_t svg = html.find("<svg"); svg != std::string::npos; svg = html.find("<svg", svg + 1)) {
        const std::string drawing = html.substr(svg, html.find("</svg>", svg) - svg);
        for (size_t at = drawing.find("url("); at != std::string::npos; at = drawing.find("url(", at + 1))
            Check(drawing[at + 4] == '#');
    }
    // a name's markup stays text: the only '<' of the lede are the page's own tags
    const size_t lede = html.find("<p class=\"lede\">");
    Check(lede != std::string::npos);
    const size_t end = html.find("</p>", lede);
    Check(html.find('<', lede + 1) == end);
    return 0;
}
