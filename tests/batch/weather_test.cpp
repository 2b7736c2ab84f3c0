// Hourly weather files as case lists: the reader's faults by line and field, the wet bulb against
// the model's own psychrometrics and against a psychrometric chart, the case list's bytes, and the
// weather command.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "batch/batch_support.h"
#include "properties/psychrometrics.h"
#include "study/weather.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

const std::string header = "LOCATION,Riverton,ST,USA,made by the tests,999999,40.00,-90.00,-6.0,150.0\n"
                           "DESIGN CONDITIONS,0\n"
                           "TYPICAL/EXTREME PERIODS,0\n"
                           "GROUND TEMPERATURES,0\n"
                           "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\n"
                           "COMMENTS 1,a made-up year\n"
                           "COMMENTS 2,\n"
                           "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";

// A data line: year, month, day, hour, minute, flags, dry bulb C, dew point C, RH %, pressure Pa,
// then a few of the radiation fields a real file has.
std::string Row(const std::string& date, const std::string& air)
{
    return date + ",60,?9?9?9?9E0?9?9?9*9*9?9?9?9," + air + ",0,0,315,0,0,0,0,0,0,0\n";
}

// The text with its one from replaced by to.
std::string Changed(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

double Celsius(double f)
{
    return (f - 32) / 1.8;
}

double Fahrenheit(double c)
{
    return c * 1.8 + 32;
}

TEST(WeatherFile, FaultsNameTheirLineAndField)
{
    const std::string good = Row("2023,1,1,1", "5.0,2.0,81,101300");
    struct Case {
        std::string bytes;
        int line, field;
        std::string message;
    };
    const Case cases[] = {
        {"place,x\n" + header.substr(header.find('\n') + 1) + good, 1, 1, "LOCATION expected"},
        {header.substr(0, header.find("GROUND")), 4, 0, "ends in its header"},
        {header.substr(0, header.find("DATA")) + "DATA,1\n" + good, 8, 1, "DATA PERIODS expected"},
        {header.substr(0, header.find("DATA")) + "DATA PERIODS,1,7,Data\n", 8, 3, "does not divide an hour"},
        {header, 9, 0, "no hours"},
        {header + good + "2023,1,1,2,60,?9,5.0\n", 10, 0, "7 fields"},
        {header + Row("2023,13,1,1", "5.0,2.0,81,101300"), 9, 2, "month: 13 is not 1 to 12"},
        {header + Row("2023,2,29,1", "5.0,2.0,81,101300"), 9, 3, "2023-2 has no day 29"},
        {header + Row("2023,1,1,0", "5.0,2.0,81,101300"), 9, 4, "hour: 0 is not 1 to 24"},
        {header + Row("2023,1,x,1", "5.0,2.0,81,101300"), 9, 3, "day: \"x\" is not a whole number"},
        {header + good + Row("2023,1,1,2", "5.0,2.0,81,101300") + Row("2023,1,1,3", "2x,2.0,81,101300"), 11, 7, "dry bulb, C: \"2x\" is not a number"},
        {header + Row("2023,1,1,1", "99.9,2.0,81,101300"), 9, 7, "dry bulb, C: missing"},
        {header + Row("2023,1,1,1", "5.0,2.0,150,101300"), 9, 9, "relative humidity, %: 150 is not 0 to 110"},
        {header + Row("2023,1,1,1", "5.0,2.0,81,1013"), 9, 10, "station pressure, Pa: 1013 is not"},
        {header + std::string("2023,1,1,1,60,\0,5", 17) + "\n", 9, 0, "NUL"},
        {header + Row("2023,1,1,1", "5.0,2.0,81,130000"), 9, 10, "station pressure, Pa: 130000 is not 31000 to 120000"},
        // a station's elevation gives its air pressure where the file has none: 50,000 m gave a
        // wet bulb 150 F below the dry bulb
        {Changed(header, ",150.0\n", ",50000\n") + good, 1, 10, "elevation (m): 50000 is not -500 to 9000"},
        {Changed(header, ",150.0\n", ",-501\n") + good, 1, 10, "elevation (m): -501 is not -500 to 9000"},
        // a time must follow the one before: a repeated or backward hour was counted again
        {header + good + good, 10, 0, "time 2023-01-01 01:00 repeats line 9's: each record follows the one before"},
        {header + good + Row("2023,1,1,3", "5.0,2.0,81,101300") + Row("2023,1,1,2", "5.0,2.0,81,101300"), 11, 0,
         "time 2023-01-01 02:00 comes before line 10's 2023-01-01 03:00"},
        {header + Row("2023,3,1,1", "5.0,2.0,81,101300") + Row("2022,3,1,1", "5.0,2.0,81,101300"), 10, 0,
         "time 2022-03-01 01:00 comes before line 9's 2023-03-01 01:00"},
        {header + good + Row("2023,1,1,1", "5.0,2.0,81,101300").replace(11, 2, "30"), 10, 0,
         "repeats line 9's: each record follows the one before (DATA PERIODS gives one record an hour)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WeatherFile file;
        const WeatherStatus status = ParseWeatherFile(c.bytes, file);
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.field, c.field);
        EXPECT_NE(status.message.find(c.message), std::string::npos) << status.message;
    }
    // line ends CR LF, a byte order mark, blank lines and the missing marks are all right
    std::string crlf;
    for (char ch : "\xEF\xBB\xBF" + header + good + "\n" + Row("2023,1,1,2", "5.0,99.9,999,999999"))
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    WeatherFile file;
    ASSERT_TRUE(ParseWeatherFile(crlf, file).ok()) << ParseWeatherFile(crlf, file).Text();
    ASSERT_EQ(file.hours.size(), 2u);
    EXPECT_EQ(file.location, "Riverton, ST, USA");
    EXPECT_EQ(file.timeZoneHours, -6.0);
    EXPECT_TRUE(std::isnan(file.hours[1].dewPointC) && std::isnan(file.hours[1].relativeHumidity) &&
                std::isnan(file.hours[1].pressurePa));
}

// The wet bulb is the model's: at 14.696 psia its humidity ratio is the dew point's saturation
// humidity by the model's PsyHumidityRatio, and its relative humidity the file's by PsyRelHumidity.
// Against the full psychrometric equations at sea level (worked apart, with Hyland and Wexler's
// saturation pressure) it is within 0.3 C.
TEST(WeatherFile, WetBulbAgreesWithTheModelAndTheChart)
{
    const double standard = 14.696;
    for (double dry = 20; dry <= 110; dry += 15)
        for (double dew = dry - 40; dew < dry; dew += 8) {
            SCOPED_TRACE(std::to_string(dry) + " F, dew point " + std::to_string(dew) + " F");
            const double wet = WetBulbF(dry, PsySatPressure(static_cast<float>(dew)), standard);
            EXPECT_LT(wet, dry);
            EXPECT_GT(wet, dew);
            EXPECT_NEAR(PsyHumidityRatio(static_cast<float>(dry), static_cast<float>(wet)),
                        PsySatHumidity(static_cast<float>(dew)), 2e-6);
        }
    for (double rh : {20.0, 55.0, 90.0}) {
        const double wet = WetBulbF(80, rh / 100 * PsySatPressure(80), standard);
        EXPECT_NEAR(PsyRelHumidity(80, static_cast<float>(wet)), rh, 0.05) << rh;
    }
    // saturated air, and a dew point above the dry bulb (a glitch of a record), give the dry bulb
    EXPECT_EQ(WetBulbF(70, PsySatPressure(70), standard), 70);
    EXPECT_EQ(WetBulbF(70, PsySatPressure(75), standard), 70);

    struct Chart {
        double dryC, rh, wetC;
    };
    const Chart chart[] = {{35, 40, 23.93}, {20, 50, 13.78}, {30, 80, 27.09}, {10, 30, 3.56}};
    for (const Chart& c : chart) {
        const double dryF = Fahrenheit(c.dryC);
        const double wet = WetBulbF(dryF, c.rh / 100 * PsySatPressure(static_cast<float>(dryF)), standard);
        EXPECT_NEAR(Celsius(wet), c.wetC, 0.3) << c.dryC << " C, " << c.rh << " %";
    }
    // the same air at 1500 m (84.6 kPa) has a lower wet bulb
    EXPECT_NEAR(StandardPressurePa(1500), 84556, 10);
    const double vapour = PsySatPressure(static_cast<float>(Fahrenheit(15)));
    EXPECT_LT(WetBulbF(Fahrenheit(30), vapour, StandardPressurePa(1500) / 6894.757),
              WetBulbF(Fahrenheit(30), vapour, standard) - 0.2);
}

TEST(WeatherFile, CaseListHoldsTimesInTheFilesZoneAndTemperaturesInF)
{
    // a missing pressure is the standard atmosphere's at the station's 150 m; a missing dew point
    // leaves the relative humidity; the last hour of a day starts at 23:00
    const std::string bytes = header + Row("2023,1,31,1", "21.3,10.0,48,99000") +
                              Row("2023,1,31,24", "-3.5,-8.2,999,999999") +
                              Row("2023,2,1,1", "35.0,99.9,40,101325");
    WeatherFile file;
    ASSERT_TRUE(ParseWeatherFile(bytes, file).ok());
    WeatherCaseOptions options;
    for (size_t m = 0; m < 12; ++m) options.riverF[m] = 40.5 + static_cast<double>(m);
    std::string csv;
    WeatherCaseTally tally;
    WeatherStatus status;
    ASSERT_TRUE(WeatherCaseList(file, options, csv, tally, status)) << status.Text();
    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time,hours,river,dry_bulb,wet_bulb");
    EXPECT_EQ(lines[1].substr(0, 36), "2023-01-31T00:00-06:00,1,40.5,70.34,");
    EXPECT_EQ(lines[2].substr(0, 36), "2023-01-31T23:00-06:00,1,40.5,25.70,");
    EXPECT_EQ(lines[3].substr(0, 36), "2023-02-01T00:00-06:00,1,41.5,95.00,");
    EXPECT_EQ(tally.fromDewPoint, 2);
    EXPECT_EQ(tally.fromHumidity, 1);
    EXPECT_EQ(tally.coldAir, 0);
    EXPECT_EQ(tally.standardPressure, 1);
    // each wet bulb is the one the hour's own figures give
    for (size_t i = 0; i < 3; ++i) {
        double wet = 0;
        WetBulbSource source;
        ASSERT_TRUE(HourWetBulbF(file, file.hours[i], wet, source));
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", wet);
        EXPECT_EQ(lines[i + 1].substr(lines[i + 1].rfind(',') + 1), text);
    }
    double at150 = 0, atSea = 0;
    WetBulbSource source;
    WeatherFile sea = file;
    sea.elevationM = 0;
    ASSERT_TRUE(HourWetBulbF(file, file.hours[1], at150, source) && HourWetBulbF(sea, sea.hours[1], atSea, source));
    EXPECT_NE(at150, atSea);

    // a typical year takes its months from different years: they all get the first one, or --year
    const std::string typical = header + Row("1995,2,28,24", "5.0,2.0,81,101300") + Row("2004,3,1,1", "5.0,2.0,81,101300");
    ASSERT_TRUE(ParseWeatherFile(typical, file).ok());
    ASSERT_TRUE(WeatherCaseList(file, options, csv, tally, status));
    EXPECT_TRUE(tally.mixedYears);
    EXPECT_EQ(tally.first, "1995-02-28T23:00-06:00");
    EXPECT_EQ(tally.last, "1995-03-01T00:00-06:00");
    options.year = 2030;
    ASSERT_TRUE(WeatherCaseList(file, options, csv, tally, status));
    EXPECT_EQ(tally.last, "2030-03-01T00:00-06:00");
    // two real years follow each other in the file, but given one year their hours would repeat
    const std::string twoYears = header + Row("2023,12,31,24", "5.0,2.0,81,101300") + Row("2024,1,1,1", "5.0,2.0,81,101300") +
                                 Row("2024,12,31,24", "5.0,2.0,81,101300");
    ASSERT_TRUE(ParseWeatherFile(twoYears, file).ok());
    WeatherCaseOptions fileYears = options;
    fileYears.year = 0;
    EXPECT_FALSE(WeatherCaseList(file, fileYears, csv, tally, status));
    EXPECT_EQ(status.Text(), "line 10, field 1: year: given 2023 as every record is, its time does not follow line "
                             "9's (the file spans more than a year)");
    // a leap day in a year without one, and an hour with no humidity at all, are refused by line
    ASSERT_TRUE(ParseWeatherFile(header + Row("2024,2,29,1", "5.0,2.0,81,101300"), file).ok());
    EXPECT_FALSE(WeatherCaseList(file, options, csv, tally, status));
    EXPECT_EQ(status.Text(), "line 9, field 3: day: 2030 has no 2-29 (--year gives another year)");
    options.year = 0;
    ASSERT_TRUE(ParseWeatherFile(header + Row("2024,2,29,1", "5.0,99.9,999,101300"), file).ok());
    EXPECT_FALSE(WeatherCaseList(file, options, csv, tally, status));
    EXPECT_EQ(status.line, 9);
    EXPECT_EQ(status.field, 8);

    // four records an hour: a quarter hour each, timed from the start of their interval
    std::string quarter = header;
    quarter.replace(quarter.find("DATA PERIODS,1,1"), 16, "DATA PERIODS,1,4");
    ASSERT_TRUE(ParseWeatherFile(quarter + Row("2023,7,1,1", "25,15,50,101325").replace(11, 2, "15") +
                                     Row("2023,7,1,1", "25,15,50,101325").replace(11, 2, "30"),
                                 file)
                    .ok());
    ASSERT_TRUE(WeatherCaseList(file, options, csv, tally, status));
    EXPECT_EQ(Lines(csv)[1].substr(0, 30), "2023-07-01T00:00-06:00,0.25,46");
    EXPECT_EQ(Lines(csv)[2].substr(0, 22), "2023-07-01T00:15-06:00");
}

class WeatherCommand : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(WeatherCommand, WritesTheCaseListAndRefusesWhatItCannotUse)
{
    WriteFileBytes("site.epw", header + Row("2023,6,1,13", "30.0,20.0,55,99500") + Row("2023,6,1,14", "31.0,20.5,52,99480"));
    const BatchRun run = Batch({"weather", "site.epw", "--river", "68"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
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
    for (size_t at = 0; (at = monthly.find(",1,68,", at)) != std::string::npos;) monthly.replace(at, 6, ",1,45,");
    EXPECT_EQ(ReadFileBytes("cases.csv"), monthly);
    EXPECT_EQ(Batch({"weather", "-", "--river", "68", "-q"}, ReadFileBytes("site.epw")).out, run.out);

    // the case list solves, each record keeps its time, and a plot is drawn against the times
    std::filesystem::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS");
    const BatchRun solved = Batch({"cases", "EXAMPLE.PCS", "cases.csv", "-o", "year.csv", "--plot", "year.svg"});
    EXPECT_EQ(solved.status, 0) << solved.err;
    const std::vector<std::string> records = Lines(ReadFileBytes("year.csv"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(records[1].find(",2023-06-01T12:00-06:00,1,45,86.00,"), std::string::npos) << records[1];
    EXPECT_NE(Decoded(ReadFileBytes("year.svg")).find("Jun 1 12:00"), std::string::npos);

    WriteFileBytes("broken.epw", header + Row("2023,6,1,13", "30.0,20.0,55,99500") + Row("2023,6,1,14", "hot,20.5,52,99480"));
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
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
