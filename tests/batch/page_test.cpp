// The study page of brona-batch cases and range --page: one file holding the tables' figures and
// the inline plots, nothing that would fetch anything, the title's markup escaped, and refused
// outputs refused before anything is solved, as the tool's other outputs are.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

class Page : public ::testing::Test {
protected:
    Page()
    {
        fs::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS");
        fs::copy_file(SourcePath("examples/SIXBYSIX.PCS"), "SIXBYSIX.PCS");
    }
    TempDir dir;
};

// The text of the table with this id, its cells joined by single blanks, row by row.
std::vector<std::string> TableRows(const std::string& html, const std::string& id)
{
    const size_t start = html.find("<table id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    const std::string table = html.substr(start, html.find("</table>", start) - start);
    std::vector<std::string> rows;
    static const std::regex row("<tr[^>]*>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>"), tag("<[^>]*>");
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string cells = (*r)[1];
        std::string text;
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c) {
            // appended piece by piece: g++ 12 sees a false overlap in "" + string (-Wrestrict)
            if (!text.empty()) text += ' ';
            text += std::regex_replace(std::string((*c)[1]), tag, " ");
        }
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> Svgs(const std::string& html)
{
    std::vector<std::string> svgs;
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        svgs.push_back(html.substr(at, html.find("</svg>", at) + 6 - at));
    return svgs;
}

// Nothing in the file could reach outside it: no script, no link, no URL, a policy refusing any
// load, and well-formed drawings.
void ExpectSelfContained(const std::string& html)
{
    EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\""),
              std::string::npos);
    for (const char* word : {"<script", "<link", "<img", "<iframe", "http:", "https:", "@import", "src=", "href="})
        EXPECT_EQ(html.find(word), std::string::npos) << word;
    // a drawing's references are to its own parts: url(#id), each id once in the file
    EXPECT_FALSE(std::regex_search(html, std::regex(R"re(url\([^#])re")));
    std::set<std::string> ids;
    static const std::regex id(R"re( id="([^"]*)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
    std::string why;
    for (const std::string& svg : Svgs(html)) EXPECT_TRUE(WellFormed(svg, why)) << why;
}

// The synthetic year: the summary's figures as the tool prints them on standard error, the months,
// four drawings, well under 3 MB.
TEST_F(Page, TheYearsPageHoldsTheSummaryTheMonthsAndFourPlots)
{
    const BatchRun run = Batch({"cases", "SIXBYSIX.PCS", SourcePath("examples/synthetic_year.csv"), "-o", "year.csv",
                                "--summary", "monthly", "--page", "study.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string html = ReadFileBytes("study.html");
    ExpectSelfContained(html);
    EXPECT_LT(html.size(), 3000000u);
    const std::vector<std::string> summary = TableRows(html, "summary-table");
    ASSERT_EQ(summary.size(), 8u);
    EXPECT_EQ(summary[5], "unit 5 11343110.0 44890.0 523.0 0.0 0.0 7697");
    EXPECT_EQ(summary[7], "plant 34995110.0 44890.0 523.0 0.0 0.0 8434");
    const std::vector<std::string> months = TableRows(html, "month-table");
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[1].substr(0, 9), "Jan 2026 ");
    // July: the plant's and unit 5's lost MWh and curtailed hours as --summary monthly gives them
    EXPECT_NE(months[7].find(" 22286.0 237.0 "), std::string::npos) << months[7];
    EXPECT_NE(run.err.find("2026-07 unit 5      744.0    944914.0     22286.0       237.0"), std::string::npos);
    for (const char* id : {"monthly-loss", "duration", "daily", "curtailed-map"})
        EXPECT_NE(html.find(std::string("<figure id=\"") + id + "\"><svg"), std::string::npos) << id;
    EXPECT_NE(html.find("2026-01-01T00:00 to 2026-12-31T23:00"), std::string::npos);
}

// A list without times or hours still gets its plant, its cases and the duration curve, and says
// what it cannot show.
TEST_F(Page, AListWithoutTimesOrHoursSaysWhatItCannotShow)
{
    WriteFileBytes("list.csv", "case,river\na,60\nb,95\nc,7x\n");
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "list.csv", "-q", "--page", "p.html"});
    ASSERT_EQ(run.status, 3) << run.err;
    const std::string html = ReadFileBytes("p.html");
    ExpectSelfContained(html);
    EXPECT_NE(html.find("3 rows, 1 refused on a cell, 0 whose solution failed"), std::string::npos);
    EXPECT_NE(html.find("the list's river column: 60.0 to 95.0 F"), std::string::npos);
    EXPECT_NE(html.find("no hours column"), std::string::npos);
    EXPECT_NE(html.find("no time column"), std::string::npos);
    EXPECT_EQ(Svgs(html).size(), 1u);
    EXPECT_EQ(TableRows(html, "unit-design").size(), 3u);
    EXPECT_EQ(TableRows(html, "tower-design")[1].substr(0, 10), "1 natural ");
}

// The range: a row a river temperature with the figures range --format csv gives, and its plot.
TEST_F(Page, TheRangePageHoldsTheTableOfTheRange)
{
    const BatchRun csv = Batch({"range", "EXAMPLE.PCS", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const BatchRun run = Batch({"range", "EXAMPLE.PCS", "-o", "table.txt", "--page", "range.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string html = ReadFileBytes("range.html");
    ExpectSelfContained(html);
    const std::vector<std::string> rows = TableRows(html, "range-table");
    ASSERT_EQ(rows.size(), 69u);
    // river_f,dry_bulb_f,wet_bulb_f,u1_load_mw,u1_heat_rate_btu_per_kwh,u1_curtailed,u2_...
    const std::vector<std::string> lines = Lines(csv.out);
    for (size_t i : {1u, 40u, 68u}) {
        std::vector<std::string> cells;
        std::istringstream in(lines[i]);
        for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
        EXPECT_EQ(rows[i], cells[0] + " " + cells[1] + " " + cells[2] + " " + cells[3] + " " + cells[4] + " " + cells[6] +
                               " " + cells[7]);
    }
    EXPECT_NE(html.find("<figure id=\"range-plot\"><svg"), std::string::npos);
}

// A title is the plant's bytes: markup in it stays text, a control byte shows as the program shows
// it (byte 7 as its code page 437 glyph, U+2022).
TEST_F(Page, ATitlesMarkupIsEscaped)
{
    ASSERT_EQ(Batch({"convert", "EXAMPLE.PCS", "plant.json"}).status, 0);
    std::string json = ReadFileBytes("plant.json");
    const size_t title = json.find("EXAMPLE PLANT");
    ASSERT_NE(title, std::string::npos);
    json.replace(title, 13, "<b>A & B</b> \\u0007");
    WriteFileBytes("plant.json", json);
    const BatchRun run = Batch({"range", "plant.json", "-q", "-o", "t.txt", "--page", "p.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string html = ReadFileBytes("p.html");
    EXPECT_NE(html.find("<h1>&lt;b&gt;A &amp; B&lt;/b&gt; \xE2\x80\xA2</h1>"), std::string::npos);
    EXPECT_EQ(html.find("<b>A"), std::string::npos);
}

// Each refused page is refused before a case is solved, status 2, and every file is as it was.
TEST_F(Page, ARefusedPageIsRefusedBeforeSolving)
{
    WriteFileBytes("old.html", "keep");
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--page", "old.html"}, "old.html"},
        {{"--page", "-"}, "--page -: a page is written to a file"},
        {{"--page", "missing/p.html"}, "missing/p.html"},
        {{"-o", "out.csv", "--page", "out.csv"}, "--page out.csv: the same file as --output"},
        {{"--plot", "p.svg", "--page", "./p.svg"}, "--page ./p.svg: the same file as --plot"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"cases", "EXAMPLE.PCS", SourcePath("examples/synthetic_year.csv")};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const BatchRun run = Batch(words);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << c.message;
    }
    EXPECT_EQ(ReadFileBytes("old.html"), "keep");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"EXAMPLE.PCS", "SIXBYSIX.PCS", "old.html"}));
}

}  // namespace
