// Test support: the text of a small EPW weather file, its header and data lines, as the weather
// reader's tests and the weather command's build them.
#pragma once

#include <string>

inline const std::string epwHeader = "LOCATION,Riverton,ST,USA,made by the tests,999999,40.00,-90.00,-6.0,150.0\n"
                                   "DESIGN CONDITIONS,0\n"
                                   "TYPICAL/EXTREME PERIODS,0\n"
                                   "GROUND TEMPERATURES,0\n"
                                   "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\n"
                                   "COMMENTS 1,a made-up year\n"
                                   "COMMENTS 2,\n"
                                   "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";

// A data line: year, month, day, hour, minute, flags, dry bulb C, dew point C, RH %, pressure Pa,
// then a few of the radiation fields a real file has.
inline std::string EpwRow(const std::string& date, const std::string& air)
{
    return date + ",60,?9?9?9?9E0?9?9?9*9*9?9?9?9," + air + ",0,0,315,0,0,0,0,0,0,0\n";
}
