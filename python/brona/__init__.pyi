# Types of the brona package.
import os
from typing import Any, Hashable, Iterable, Literal, Mapping, Optional, Sequence, Union

import numpy
import pandas

PathLike = Union[str, bytes, os.PathLike]
Value = Union[int, float, str, None]
Cell = Union[int, float, bool, str, None]
Missing = Literal["refuse", "keep"]
Units = Literal["ip", "si"]
Precision = Literal["shown", "full"]
By = Union[None, str, pandas.Grouper, pandas.Series, Sequence[Hashable]]
Numbers = Union[float, Sequence[float], numpy.ndarray, pandas.Series]

__version__: str

class BronaError(Exception):
    message: str
    code: int
    line: int
    field: str
    slot: int
    path: str
    def __init__(self, message: Union[str, bytes], code: int = ..., line: int = ..., field: str = ...,
                 slot: int = ..., path: str = ...) -> None: ...

class PlantFileError(BronaError): ...
class UnknownKey(BronaError, LookupError): ...
class ChangeRefused(BronaError, ValueError):
    @property
    def key(self) -> str: ...
class CaseListError(BronaError): ...

class Figures(dict[str, Cell]):
    def __getattr__(self, name: str) -> Cell: ...

class UnitFigures(Figures):
    unit: int
    level: Optional[float]                  # fraction of the design load reached; None when failed
    load_mw: Optional[int]
    heat_rate_btu_per_kwh: Optional[int]
    backpressure_inhg: Optional[float]
    inlet_f: Optional[float]
    exit_f: Optional[float]
    ccw_flow_gpm: int
    makeup_flow_gpm: int
    cleanliness: float
    curtailed: Optional[bool]
    down: bool

class TowerFigures(Figures):
    tower: int
    type: Literal["natr", "mech"]
    flow_gpm: Optional[int]
    capability: float
    split: float
    bypass: float
    inlet_f: Optional[float]
    exit_f: Optional[float]
    basin_f: Optional[float]

class WeatherFigures(Figures):
    river_f: float
    dry_bulb_f: float
    wet_bulb_f: float

class UnitDesign(Figures):
    design_load_mw: int
    max_load_mw: int
    design_backpressure_inhg: float
    max_backpressure_inhg: float
    design_heat_rate_btu_per_kwh: int
    design_cleanliness: float
    design_ccw_flow_gpm: int
    design_inlet_temp_f: float

class TowerDesign(Figures):
    draft: Literal["natural", "mechanical"]
    unit_slots: list[int]
    design_flow_gpm: int
    design_hot_temp_f: float
    design_cold_temp_f: float
    design_dry_bulb_f: float
    design_wet_bulb_f: float

class Solution:
    @property
    def error_code(self) -> int: ...
    @property
    def error_message(self) -> str: ...
    @property
    def solved(self) -> bool: ...
    @property
    def weather(self) -> WeatherFigures: ...
    @property
    def units(self) -> list[UnitFigures]: ...
    @property
    def towers(self) -> list[TowerFigures]: ...
    @property
    def record(self) -> dict[str, Cell]: ...
    def report(self) -> str: ...
    def to_dict(self) -> dict[str, Any]: ...

class Plant:
    @classmethod
    def from_json(cls, text: str) -> Plant: ...
    @classmethod
    def from_dict(cls, description: Mapping[str, Any]) -> Plant: ...
    @classmethod
    def from_bytes(cls, data: bytes, path: PathLike = ...) -> Plant: ...
    def to_json(self) -> str: ...
    def to_dict(self) -> dict[str, Any]: ...
    def file_bytes(self) -> bytes: ...
    def save(self, path: PathLike) -> None: ...
    @property
    def title(self) -> str: ...
    @property
    def file_name(self) -> str: ...
    @property
    def unit_count(self) -> int: ...
    @property
    def tower_count(self) -> int: ...
    @property
    def units(self) -> list[UnitDesign]: ...
    @property
    def towers(self) -> list[TowerDesign]: ...
    def solve(self, missing: Missing = ..., units: Units = ..., precision: Precision = ...,
              **values: Value) -> Solution: ...
    def changed(self, missing: Missing = ..., units: Units = ..., **values: Value) -> Plant: ...
    def report(self, **values: Value) -> str: ...
    def range_table(self) -> str: ...

def read_plant(path: PathLike) -> Plant: ...
def cases(plant: Plant, rows: Union[pandas.DataFrame, Iterable[Mapping[str, Value]], PathLike],
          jobs: Optional[int] = ..., missing: Missing = ..., keep: Optional[Sequence[str]] = ...,
          units: Units = ..., precision: Precision = ...) -> pandas.DataFrame: ...
def summary(results: pandas.DataFrame, by: By = ...) -> pandas.DataFrame: ...
def combine(summaries: Iterable[pandas.DataFrame]) -> pandas.DataFrame: ...
def summary_text(table: pandas.DataFrame) -> str: ...
def range_of_cases(plant: Plant, units: Units = ..., precision: Precision = ...) -> pandas.DataFrame: ...
def per_unit(results: pandas.DataFrame) -> pandas.DataFrame: ...
def per_tower(results: pandas.DataFrame) -> pandas.DataFrame: ...

class WeatherFileError(BronaError): ...
def read_epw(path: PathLike) -> tuple[pandas.DataFrame, dict[str, Union[str, float, int]]]: ...
def epw_cases(path: PathLike, river: Union[float, pandas.Series, None] = ...,
              river_monthly: Optional[Sequence[float]] = ..., year: Optional[int] = ...) -> pandas.DataFrame: ...
def wet_bulb(dry_bulb: Numbers, dew_point: Optional[Numbers] = ..., relative_humidity: Optional[Numbers] = ...,
             pressure: Optional[Numbers] = ..., elevation: Optional[Numbers] = ...) -> Union[float, numpy.ndarray,
                                                                                          pandas.Series]: ...
def write_page(results: pandas.DataFrame, path: PathLike, plant: Plant,
               source: Optional[PathLike] = ...) -> None: ...
