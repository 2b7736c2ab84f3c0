#pragma once

// F: the river temperatures of the table, one row per degree.
constexpr int rangeTableFrom = 32;
constexpr int rangeTableTo = 99;

void RunRangeOfCases();

// The weather of the case with river temperature t (F): the air derived from it.
void SetCaseWeather(int t);
