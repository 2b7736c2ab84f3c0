// The weather part of brona._brona: hourly weather files, their case lists and wet bulbs.
#pragma once

#include <pybind11/pybind11.h>

void AddWeatherBindings(pybind11::module_& m);
