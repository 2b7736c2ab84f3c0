#!/usr/bin/env python3
"""Writes a synthetic year of hourly weather as a brona-batch case list.

The values are made up, not measured: a seasonal river temperature, a seasonal and daily
swing of the air and a little deterministic noise, so that the example runs the same
everywhere. Usage: tools/make_weather.py > examples/synthetic_year.csv
"""
import math
import sys

HOURS = 8760
YEAR = 2026  # not a leap year: 8760 hours; the time column's dates are of this year
MONTHS = [("Jan", 31), ("Feb", 28), ("Mar", 31), ("Apr", 30), ("May", 31), ("Jun", 30),
          ("Jul", 31), ("Aug", 31), ("Sep", 30), ("Oct", 31), ("Nov", 30), ("Dec", 31)]


class Noise:
    """A linear congruential generator: the same numbers on every machine and Python."""

    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (1103515245 * self.state + 12345) % 2**31
        return self.state / 2**31 - 0.5  # -0.5 .. 0.5


def main(out):
    noise = Noise(20240601)
    out.write("case,time,hours,river,dry_bulb,wet_bulb\n")
    hour = 0
    weather_drift = 0.0  # F, slowly wandering weather on top of the seasons
    for number, (month, days) in enumerate(MONTHS, start=1):
        for day in range(1, days + 1):
            for h in range(24):
                season = math.cos(2 * math.pi * (hour / HOURS - 0.58))  # 1 at the start of August
                daily = math.cos(2 * math.pi * (h - 15) / 24)           # 1 at 15:00
                weather_drift = 0.98 * weather_drift + 1.2 * noise.uniform()
                river = 61.0 + 23.0 * season + 0.4 * daily + 0.2 * weather_drift
                dry = 55.0 + 27.0 * season + 8.0 * daily + weather_drift + 2.0 * noise.uniform()
                depression = 4.0 + 5.0 * (1 + daily) / 2 + 2.0 * season + 1.5 * noise.uniform()
                wet = dry - max(1.0, depression)
                dry = min(max(dry, 5.0), 140.0)
                wet = min(max(wet, 5.0), dry)
                river = min(max(river, 32.0), 120.0)
                time = f"{YEAR}-{number:02d}-{day:02d}T{h:02d}:00"
                out.write(f"synthetic {month} {day:02d} {h:02d}:00,{time},1,{river:.1f},{dry:.1f},{wet:.1f}\n")
                hour += 1


if __name__ == "__main__":
    main(sys.stdout)
