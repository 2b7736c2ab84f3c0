#pragma once

void RunRangeOfCases();
