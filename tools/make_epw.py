#!/usr/bin/env python3
"""Writes the synthetic year of tools/make_weather.py as an hourly weather file in EPW.

The weather is made up, not measured (see make_weather.py): the dry and wet bulbs of each hour are
turned into a dry bulb, dew point and relative humidity in C and % with the usual psychrometric
equations at sea level, in the public EPW layout (8 header lines, then 35 fields a record). It
gives `brona-batch weather` a whole year to read. Usage: tools/make_epw.py > year.epw
"""
import io
import math
import sys

import make_weather

PRESSURE = 101325.0  # Pa, the station at sea level
DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def saturation_pa(c):
    """Saturation vapour pressure over water, Pa (Magnus, good to 0.1 % from -40 to 50 C)."""
    return 610.94 * math.exp(17.625 * c / (c + 243.04))


def dew_point_c(pa):
    g = math.log(pa / 610.94)
    return 243.04 * g / (17.625 - g)


def vapour_pa(dry_c, wet_c):
    """The psychrometric equation: the vapour pressure of air with this dry and wet bulb."""
    ws = 0.621945 * saturation_pa(wet_c) / (PRESSURE - saturation_pa(wet_c))
    w = ((2501 - 2.326 * wet_c) * ws - 1.006 * (dry_c - wet_c)) / (2501 + 1.86 * dry_c - 4.186 * wet_c)
    w = max(w, 1e-5)
    return PRESSURE * w / (0.621945 + w)


def main(out):
    text = io.StringIO()
    make_weather.main(text)
    lines = text.getvalue().splitlines()
    columns = lines[0].split(",")
    dry_at, wet_at = columns.index("dry_bulb"), columns.index("wet_bulb")
    rows = lines[1:]
    out.write("LOCATION,Synthetic,-,-,made by tools/make_epw.py,999999,40.00,-90.00,-6.0,0.0\n"
              "DESIGN CONDITIONS,0\n"
              "TYPICAL/EXTREME PERIODS,0\n"
              "GROUND TEMPERATURES,0\n"
              "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\n"
              "COMMENTS 1,a synthetic year: made up, not measured\n"
              "COMMENTS 2,the weather of examples/synthetic_year.csv\n"
              "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n")
    hour = 0
    for month, days in enumerate(DAYS, start=1):
        for day in range(1, days + 1):
            for h in range(1, 25):
                cells = rows[hour].split(",")
                dry_f, wet_f = cells[dry_at], cells[wet_at]
                dry = (float(dry_f) - 32) / 1.8
                wet = (float(wet_f) - 32) / 1.8
                pw = vapour_pa(dry, wet)
                dew = min(dew_point_c(pw), dry)
                rh = min(100, round(100 * pw / saturation_pa(dry)))
                out.write(f"2023,{month},{day},{h},60,?9?9?9?9E0?9?9?9?9?9?9?9?9?9?9?9?9?9?9*9*9?9?9?9,"
                          f"{dry:.1f},{dew:.1f},{rh},{PRESSURE:.0f},0,0,315,0,0,0,0,0,0,0,"
                          "180,2.0,5,5,16.0,77777,9,999999999,0,0.0,0,88,0.0,0.0,0.0\n")
                hour += 1


if __name__ == "__main__":
    main(sys.stdout)
