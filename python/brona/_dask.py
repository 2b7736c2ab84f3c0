"""Case lists as Dask DataFrames: each partition solved by brona.cases where it lies, its records
cast to dtypes every partition shares, so that the frame's columns and dtypes are known before a
row is solved (a case that fails leaves NaN in a column another partition holds whole in)."""


def is_dask(frame):
    return type(frame).__module__.split(".")[0] == "dask"


def _dtypes(first, given):
    """The dtype of each records' column in every partition: by what the column holds, not by
    what the first rows happen to give (a case that fails leaves its results empty)."""
    import pandas as pd

    numeric = {str(name): pd.api.types.is_numeric_dtype(kind) for name, kind in given.items()}
    dtypes = {}
    for name in first.columns:
        if name in ("row", "error_code"):
            dtypes[name] = "int64"
        elif name in ("case", "error_message"):
            dtypes[name] = "object"
        elif name == "time":
            dtypes[name] = first[name].dtype
        elif name in numeric:  # a kept column, or hours
            dtypes[name] = given[name] if name != "hours" else "float64" if numeric[name] else "object"
        elif name.startswith("in_"):
            dtypes[name] = "float64" if numeric.get(name[3:], False) else "object"
        elif name.endswith(("_curtailed", "_down")):
            dtypes[name] = "boolean"
        elif name.endswith("_type"):
            dtypes[name] = first[name].dtype  # the category of tower types
        else:
            dtypes[name] = "float64"
    return dtypes


def _cast(frame, dtypes):
    """A partition's records in the shared dtypes; an empty text cell is none."""
    import numpy as np
    import pandas as pd

    columns = {}
    for name, kind in dtypes.items():
        column = frame[name]
        if str(kind) in ("float64", "boolean") and column.dtype == object:
            column = column.where(column != "", np.nan if kind == "float64" else pd.NA)
            column = pd.to_numeric(column) if kind == "float64" else column
        columns[name] = column if column.dtype == kind else column.astype(kind)
    return pd.DataFrame(columns, index=frame.index)


def _meta(plant, frame, solve):
    """An empty frame of the records' columns in the partitions' dtypes."""
    # the first row read here, not through a cluster's round trips (a graph is made in milliseconds);
    # Dask warns of any local scheduler while a distributed client is active, which here is chosen
    import warnings

    with warnings.catch_warnings():
        warnings.filterwarnings("ignore", message="Running on a single-machine scheduler", category=UserWarning)
        sample = frame.head(1, npartitions=-1, compute=False).compute(scheduler="synchronous")
    if len(sample) == 0:
        raise ValueError("cases: the Dask DataFrame has no rows")
    first = solve(plant, sample)
    dtypes = _dtypes(first, dict(frame.dtypes))
    return _cast(first, dtypes).iloc[:0], dtypes


def _partition(rows, plant, solve, dtypes):
    # Dask passes the partition first
    return _cast(solve(plant, rows), dtypes)


def cases(plant, frame, solve):
    """brona.cases over a Dask DataFrame: a Dask DataFrame of the records, partition by partition,
    with the row numbers of its index (a frame made from pandas keeps the rows of the whole)."""
    meta, dtypes = _meta(plant, frame, solve)
    return frame.map_partitions(_partition, plant, solve, dtypes, meta=meta, enforce_metadata=False)


def summary(frame, by, summarise, combine):
    """The summary of a Dask DataFrame of records: a summary per partition, combined."""
    import dask

    parts = [dask.delayed(summarise)(part, by) for part in frame.to_delayed()]
    return combine(dask.compute(*parts))
