"""Plants read, converted, saved and pickled keep every byte, and show their design values."""

import os
import pickle

import pytest

import brona
from conftest import batch


@pytest.mark.parametrize("name", ["EXAMPLE.PCS", "SIXBYSIX.PCS", "ONCE.PCS", "TWOTWR.PCS", "THREE.PCS"])
def test_plants_round_trip_as_the_batch_tool_converts_them(plants, tmp_path, name):
    plant = brona.read_plant(plants[name])
    # the bytes the program saves and the JSON the tool converts to
    batch("convert", plants[name], tmp_path / "tool.PCS")
    batch("convert", plants[name], tmp_path / "tool.json")
    plant.save(tmp_path / "saved.PCS")
    plant.save(tmp_path / "saved.json")
    assert (tmp_path / "saved.PCS").read_bytes() == (tmp_path / "tool.PCS").read_bytes() == plant.file_bytes()
    assert (tmp_path / "saved.json").read_text() == (tmp_path / "tool.json").read_text() == plant.to_json()
    # through a dict, through JSON, LF line ends, a lower-case name: the same plant
    again = [
        brona.Plant.from_dict(plant.to_dict()),
        brona.read_plant(tmp_path / "saved.json"),
        brona.Plant.from_bytes(plant.file_bytes().replace(b"\r\n", b"\n")),
        pickle.loads(pickle.dumps(plant)),
    ]
    # a changed plant pickles with its operating state
    changed = plant.changed(u1_cleanliness=0.7)
    assert pickle.loads(pickle.dumps(changed)).solve(river=80).report() == changed.solve(river=80).report()
    lf = tmp_path / name.lower()
    lf.write_bytes(plant.file_bytes().replace(b"\r\n", b"\n"))
    again.append(brona.read_plant(lf))
    report = plant.solve(river=80).report()
    for other in again:
        assert other.file_bytes() == plant.file_bytes()
        assert other.unit_count == plant.unit_count and other.tower_count == plant.tower_count
    assert [p.file_name for p in again] == ["", "SAVED.PCS", "", name, name]
    assert again[3].solve(river=80).report() == again[4].solve(river=80).report() == report
    assert not [f for f in os.listdir(tmp_path) if f.startswith(".brona-")]


def test_design_values_are_attributes_with_their_units(plants):
    plant = brona.read_plant(plants["EXAMPLE.PCS"])
    assert plant.title == "EXAMPLE PLANT" and plant.file_name == "EXAMPLE.PCS"
    assert (plant.unit_count, plant.tower_count) == (2, 1)
    assert [u.design_load_mw for u in plant.units] == [1000, 500]
    assert plant.units[1].design_heat_rate_btu_per_kwh == 8200
    assert plant.towers[0].draft == "natural" and plant.towers[0].unit_slots == [1, 2]
    assert brona.read_plant(plants["ONCE.PCS"]).towers == []
    result = plant.solve(river=75)
    assert result.units[0].load_mw == 1000 and result.units[0]["backpressure_inhg"] == result.record["u1_backpressure_inhg"]
    assert result.weather.river_f == 75.0 and result.towers[0].type == "natr"


def test_a_save_that_fails_leaves_what_was_there(plants, tmp_path):
    plant = brona.read_plant(plants["EXAMPLE.PCS"])
    with pytest.raises(OSError):
        plant.save(tmp_path / "no folder" / "X.PCS")
    target = tmp_path / "X.PCS"
    target.write_bytes(b"before")
    (tmp_path / "X.PCS.json").mkdir()
    with pytest.raises(OSError):
        plant.save(tmp_path / "X.PCS.json")  # a folder in the way
    assert target.read_bytes() == b"before"
    assert sorted(os.listdir(tmp_path)) == sorted(["X.PCS", "X.PCS.json"] + list(plants))
