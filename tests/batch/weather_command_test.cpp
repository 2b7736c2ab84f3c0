// The weather command: an hourly weather file made a case list, with the river given three ways,
// solved with its times kept, and what it cannot use refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/epw.h"
#include "support/session.h"
#include "support/text.h"

namespace {

// Runs the weather command end to end on small hourly files and compares its output, messages and
// exit status with fixed text. One test carries its files forward: site.epw becomes a case list on
// standard output, then cases.csv, which the cases command solves into year.csv and a plot. The
// refusals come last because one needs cases.csv to exist already, and the closing checks need its
// bytes unchanged.
class WeatherCommand : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(WeatherCommand, WritesTheCaseListAndRefusesWhatItCannotUse)
{
    WriteFileBytes("site.epw", epwHeader + EpwRow("2023,6,1,13", "30.0,20.0,55,99500") + EpwRow("2023,6,1,14", "31.0,20.5,52,99480"));
    const BatchRun run = Batch({"weather", "site.epw", "--river", "68"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    // Hour 13 is the hour ending at 13:00, so its record starts at 12:00; 30.0 C is 30 * 1.8 + 32
    // = 86.00 F. The 34 characters stop just before the wet bulb.
    EXPECT_EQ(lines[1].substr(0, 34), "2023-06-01T12:00-06:00,1,68,86.00,");
    EXPECT_NE(run.err.find("Riverton, ST, USA: 2 records, 2023-06-01T12:00-06:00 to 2023-06-01T13:00-06:00"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wet bulb from the dew point in 2"), std::string::npos);

    // into a file, quietly: the same bytes and nothing on standard error
    const BatchRun quiet = Batch({"weather", "site.epw", "--river-monthly", "40,41,42,43,44,45,46,47,48,49,50,51",
                                  "-o", "cases.csv", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    std::string monthly = run.out;
    // June takes the sixth monthly value, 45, in place of 68. The replaced text no longer matches,
    // so searching again from the same place moves on and the loop ends.
    for (size_t at = 0; (at = monthly.find(",1,68,", at)) != std::string::npos;) monthly.replace(at, 6, ",1,45,");
    EXPECT_EQ(ReadFileBytes("cases.csv"), monthly);
    EXPECT_EQ(Batch({"weather", "-", "--river", "68", "-q"}, ReadFileBytes("site.epw")).out, run.out);

    // the case list solves, each record keeps its time, and a plot is drawn against the times
    std::filesystem::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS");
    const BatchRun solved = Batch({"cases", "EXAMPLE.PCS", "cases.csv", "-o", "year.csv", "--plot", "year.svg"});
    EXPECT_EQ(solved.status, 0) << solved.err;
    const std::vector<std::string> records = Lines(ReadFileBytes("year.csv"));
    ASSERT_EQ(records.size(), 3u);
    // The leading comma shows that the time is not the first column of a solved record.
    EXPECT_NE(records[1].find(",2023-06-01T12:00-06:00,1,45,86.00,"), std::string::npos) << records[1];
    // No --plot-x is given, so the time axis comes without being asked for.
    EXPECT_NE(Decoded(ReadFileBytes("year.svg")).find("Jun 1 12:00"), std::string::npos);

    // Only the second record is bad, so the empty output checked below also shows that the good
    // first record is not written before the refusal.
    WriteFileBytes("broken.epw", epwHeader + EpwRow("2023,6,1,13", "30.0,20.0,55,99500") + EpwRow("2023,6,1,14", "hot,20.5,52,99480"));
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // Eleven and thirteen monthly values test both sides of the twelve needed.
    const Case cases[] = {
        {{"weather", "site.epw"}, "give --river F, --river-monthly F1,...,F12 or --river-file"},
        {{"weather", "site.epw", "--river", "60", "--river-monthly", "1,2,3,4,5,6,7,8,9,10,11,12"}, "give --river F, --river-monthly"},
        {{"weather", "site.epw", "--river", "warm"}, "--river warm: not a number"},
        {{"weather", "site.epw", "--river-monthly", "1,2,3,4,5,6,7,8,9,10,11"}, "12 numbers"},
        {{"weather", "site.epw", "--river-monthly", "1,2,3,4,5,6,7,8,9,10,11,12,13"}, "12 numbers"},
        {{"weather", "site.epw", "--river", "60", "-o", "cases.json"}, "this command writes csv, not json"},
        {{"weather", "site.epw", "--river", "60", "-o", "cases.csv"}, "cases.csv: exists"},
        {{"weather", "broken.epw", "--river", "60"}, "broken.epw: line 10, field 7: dry bulb, C: \"hot\" is not a number"},
        {{"weather", "none.epw", "--river", "60"}, "none.epw: no such file"},
        {{"weather", ".", "--river", "60"}, ".: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const BatchRun bad = Batch(c.words);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
    }
    EXPECT_EQ(ReadFileBytes("cases.csv"), monthly);
    EXPECT_FALSE(std::filesystem::exists("cases.json"));
}

}  // namespace
