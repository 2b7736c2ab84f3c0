// Hourly weather files as case lists: the reader's faults by line and field, the wet bulb against
// the model's own psychrometrics and against a psychrometric chart, and the case list's bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "properties/psychrometrics.h"
#include "study/weather.h"
#include "support/epw.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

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
    const std::string good = EpwRow("2023,1,1,1", "5.0,2.0,81,101300");
    struct Case {
        std::string bytes;
        int line, field;
        std::string message;
    };
    const Case cases[] = {
        {"place,x\n" + epwHeader.substr(epwHeader.find('\n') + 1) + good, 1, 1, "LOCATION expected"},
        {epwHeader.substr(0, epwHeader.find("GROUND")), 4, 0, "ends in its header"},
        {epwHeader.substr(0, epwHeader.find("DATA")) + "DATA,1\n" + good, 8, 1, "DATA PERIODS expected"},
        {epwHeader.substr(0, epwHeader.find("DATA")) + "DATA PERIODS,1,7,Data\n", 8, 3, "does not divide an hour"},
        {epwHeader, 9, 0, "no hours"},
        {epwHeader + good + "2023,1,1,2,60,?9,5.0\n", 10, 0, "7 fields"},
        {epwHeader + EpwRow("2023,13,1,1", "5.0,2.0,81,101300"), 9, 2, "month: 13 is not 1 to 12"},
        {epwHeader + EpwRow("2023,2,29,1", "5.0,2.0,81,101300"), 9, 3, "2023-2 has no day 29"},
        {epwHeader + EpwRow("2023,1,1,0", "5.0,2.0,81,101300"), 9, 4, "hour: 0 is not 1 to 24"},
        {epwHeader + EpwRow("2023,1,x,1", "5.0,2.0,81,101300"), 9, 3, "day: \"x\" is not a whole number"},
        {epwHeader + good + EpwRow("2023,1,1,2", "5.0,2.0,81,101300") + EpwRow("2023,1,1,3", "2x,2.0,81,101300"), 11, 7, "dry bulb, C: \"2x\" is not a number"},
        {epwHeader + EpwRow("2023,1,1,1", "99.9,2.0,81,101300"), 9, 7, "dry bulb, C: missing"},
        {epwHeader + EpwRow("2023,1,1,1", "5.0,2.0,150,101300"), 9, 9, "relative humidity, %: 150 is not 0 to 110"},
        {epwHeader + EpwRow("2023,1,1,1", "5.0,2.0,81,1013"), 9, 10, "station pressure, Pa: 1013 is not"},
        {epwHeader + std::string("2023,1,1,1,60,\0,5", 17) + "\n", 9, 0, "NUL"},
        {epwHeader + EpwRow("2023,1,1,1", "5.0,2.0,81,130000"), 9, 10, "station pressure, Pa: 130000 is not 31000 to 120000"},
        // a station's elevation gives its air pressure where the file has none: 50,000 m gave a
        // wet bulb 150 F below the dry bulb
        {Changed(epwHeader, ",150.0\n", ",50000\n") + good, 1, 10, "elevation (m): 50000 is not -500 to 9000"},
        {Changed(epwHeader, ",150.0\n", ",-501\n") + good, 1, 10, "elevation (m): -501 is not -500 to 9000"},
        // a time must follow the one before: a repeated or backward hour was counted again
        {epwHeader + good + good, 10, 0, "time 2023-01-01 01:00 repeats line 9's: each record follows the one before"},
        {epwHeader + good + EpwRow("2023,1,1,3", "5.0,2.0,81,101300") + EpwRow("2023,1,1,2", "5.0,2.0,81,101300"), 11, 0,
         "time 2023-01-01 02:00 comes before line 10's 2023-01-01 03:00"},
        {epwHeader + EpwRow("2023,3,1,1", "5.0,2.0,81,101300") + EpwRow("2022,3,1,1", "5.0,2.0,81,101300"), 10, 0,
         "time 2022-03-01 01:00 comes before line 9's 2023-03-01 01:00"},
        {epwHeader + good + EpwRow("2023,1,1,1", "5.0,2.0,81,101300").replace(11, 2, "30"), 10, 0,
         "repeats line 9's: each record follows the one before (DATA PERIODS gives one record an hour)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WeatherFile file;
        const WeatherStatus status = ParseWeatherFile(c.bytes, file);
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.field, c.field > 0 ? std::to_string(c.field) : std::string());
        EXPECT_NE(status.message.find(c.message), std::string::npos) << status.message;
    }
    // line ends CR LF, a byte order mark, blank lines and the missing marks are all right
    std::string crlf;
    for (char ch : "\xEF\xBB\xBF" + epwHeader + good + "\n" + EpwRow("2023,1,1,2", "5.0,99.9,999,999999"))
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    WeatherFile file;
    ASSERT_TRUE(ParseWeatherFile(crlf, file).ok()) << WeatherFaultText(ParseWeatherFile(crlf, file));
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
    const std::string bytes = epwHeader + EpwRow("2023,1,31,1", "21.3,10.0,48,99000") +
                              EpwRow("2023,1,31,24", "-3.5,-8.2,999,999999") +
                              EpwRow("2023,2,1,1", "35.0,99.9,40,101325");
    WeatherFile file;
    ASSERT_TRUE(ParseWeatherFile(bytes, file).ok());
    WeatherCaseOptions options;
    for (size_t m = 0; m < 12; ++m) options.riverF[m] = 40.5 + static_cast<double>(m);
    std::string csv;
    WeatherCaseTally tally;
    WeatherStatus status;
    ASSERT_TRUE((status = WeatherCaseList(file, options, csv, tally)).ok()) << WeatherFaultText(status);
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
    const std::string typical = epwHeader + EpwRow("1995,2,28,24", "5.0,2.0,81,101300") + EpwRow("2004,3,1,1", "5.0,2.0,81,101300");
    ASSERT_TRUE(ParseWeatherFile(typical, file).ok());
    ASSERT_TRUE((status = WeatherCaseList(file, options, csv, tally)).ok());
    EXPECT_TRUE(tally.mixedYears);
    EXPECT_EQ(tally.first, "1995-02-28T23:00-06:00");
    EXPECT_EQ(tally.last, "1995-03-01T00:00-06:00");
    options.year = 2030;
    ASSERT_TRUE((status = WeatherCaseList(file, options, csv, tally)).ok());
    EXPECT_EQ(tally.last, "2030-03-01T00:00-06:00");
    // two real years follow each other in the file, but given one year their hours would repeat
    const std::string twoYears = epwHeader + EpwRow("2023,12,31,24", "5.0,2.0,81,101300") + EpwRow("2024,1,1,1", "5.0,2.0,81,101300") +
                                 EpwRow("2024,12,31,24", "5.0,2.0,81,101300");
    ASSERT_TRUE(ParseWeatherFile(twoYears, file).ok());
    WeatherCaseOptions fileYears = options;
    fileYears.year = 0;
    EXPECT_FALSE((status = WeatherCaseList(file, fileYears, csv, tally)).ok());
    EXPECT_EQ(WeatherFaultText(status), "line 10, field 1: year: given 2023 as every record is, its time does not follow line "
                             "9's (the file spans more than a year)");
    // a leap day in a year without one, and an hour with no humidity at all, are refused by line
    ASSERT_TRUE(ParseWeatherFile(epwHeader + EpwRow("2024,2,29,1", "5.0,2.0,81,101300"), file).ok());
    EXPECT_FALSE((status = WeatherCaseList(file, options, csv, tally)).ok());
    EXPECT_EQ(WeatherFaultText(status), "line 9, field 3: day: 2030 has no 2-29 (--year gives another year)");
    options.year = 0;
    ASSERT_TRUE(ParseWeatherFile(epwHeader + EpwRow("2024,2,29,1", "5.0,99.9,999,101300"), file).ok());
    EXPECT_FALSE((status = WeatherCaseList(file, options, csv, tally)).ok());
    EXPECT_EQ(status.line, 9);
    EXPECT_EQ(status.field, "8");

    // four records an hour: a quarter hour each, timed from the start of their interval
    std::string quarter = epwHeader;
    quarter.replace(quarter.find("DATA PERIODS,1,1"), 16, "DATA PERIODS,1,4");
    ASSERT_TRUE(ParseWeatherFile(quarter + EpwRow("2023,7,1,1", "25,15,50,101325").replace(11, 2, "15") +
                                     EpwRow("2023,7,1,1", "25,15,50,101325").replace(11, 2, "30"),
                                 file)
                    .ok());
    ASSERT_TRUE((status = WeatherCaseList(file, options, csv, tally)).ok());
    EXPECT_EQ(Lines(csv)[1].substr(0, 30), "2023-07-01T00:00-06:00,0.25,46");
    EXPECT_EQ(Lines(csv)[2].substr(0, 22), "2023-07-01T00:15-06:00");
}

}  // namespace
