"""Errors raise with the batch tool's code and message, and say where: broken plants, refused
values, unknown keys, case lists that cannot be read."""

import os

import pytest

import brona
from conftest import EXAMPLES, batch

EXAMPLE = (EXAMPLES / "EXAMPLE.PCS").read_bytes()
JSON = brona.read_plant(EXAMPLES / "EXAMPLE.PCS").to_json()


def with_line(n, text):
    lines = EXAMPLE.split(b"\r\n")
    lines[n - 1] = text
    return b"\r\n".join(lines)


# name, bytes, code, line, field, slot
BROKEN = [
    ("LOAD.PCS", with_line(6, b"3000 500"), 8, 6, "design_load_mw", 1),
    ("LETTERS.PCS", with_line(6, b"1000 abc"), 1, 6, "design_load_mw", 0),
    ("EMPTY.PCS", with_line(6, b""), 7, 6, "design_load_mw", 0),
    ("NOTITLE.PCS", with_line(1, b""), 6, 1, "title", 0),
    ("text.json", JSON.replace('"design_load_mw": 500', '"design_load_mw": "500"').encode(), 102, 0,
     "design_load_mw", 2),
    ("bad.json", b"{", 102, 0, "", 0),
    ("plant.txt", EXAMPLE, 101, 0, "", 0),
    ("SPARE.PCS", with_line(6, b"    1000     500     nan"), 1, 6, "design_load_mw", 3),
]


@pytest.mark.parametrize("name, data, code, line, field, slot", BROKEN)
def test_broken_plants_raise_the_programs_code_and_message(tmp_path, name, data, code, line, field, slot):
    path = tmp_path / name
    path.write_bytes(data)
    with pytest.raises(brona.PlantFileError) as raised:
        brona.read_plant(path)
    e = raised.value
    assert (e.code, e.line, e.field, e.slot) == (code, line, field, slot)
    status, _, err = batch("check", name, cwd=tmp_path)
    assert status == 2
    assert e.message in err
    if code <= 13:
        assert "error code:%3d" % code in err
    assert e.path == str(path) and str(e).startswith(str(path))


def test_deeply_nested_json_raises_instead_of_ending_the_interpreter(tmp_path):
    # 200,000 brackets in place of the title overflowed the stack of the reader
    text = JSON.replace('"EXAMPLE PLANT"', "[" * 200000 + "]" * 200000)
    (tmp_path / "deep.json").write_text(text)
    for read in (lambda: brona.Plant.from_json(text), lambda: brona.read_plant(tmp_path / "deep.json")):
        with pytest.raises(brona.PlantFileError) as raised:
            read()
        assert (raised.value.code, raised.value.field) == (102, "title")
        assert '"title" nests deeper than 16 levels' in raised.value.message


def test_a_missing_plant_file_raises_a_file_error(tmp_path):
    with pytest.raises(brona.PlantFileError) as raised:
        brona.read_plant(tmp_path / "NONE.PCS")
    assert raised.value.code == 101
    # a name whose bytes are no UTF-8 is named back as given
    odd = os.fsencode(tmp_path) + b"/\xff.PCS"
    with pytest.raises(brona.PlantFileError) as raised:
        brona.read_plant(odd)
    assert os.fsencode(raised.value.path) == odd
    with open(odd, "wb") as f:
        f.write(EXAMPLE)
    assert brona.read_plant(odd).unit_count == 2
    assert brona.cases(brona.read_plant(odd), [{"river": 70}])["error_code"].tolist() == [0]
    with pytest.raises(brona.PlantFileError):
        brona.Plant.from_dict({"title": "no units"})


# values, the key refused; the message is the batch tool's for --set
REFUSED = [
    ({"river": 200}, "river"),
    ({"u1_load": 5000}, "u1_load"),
    ({"u1_load": "7x"}, "u1_load"),
    ({"dry_bulb": 50, "wet_bulb": 60}, "dry_bulb"),
    ({"t1_split": 0}, "t1_split"),
    ({"u1_load": 800, "u1_level": 0.9}, "u1_level"),
    ({"u2_cleanliness": 2, "river": 300}, "u2_cleanliness"),  # the dialogs' order: the unit first
]


@pytest.mark.parametrize("values, key", REFUSED)
def test_refused_values_raise_the_dialogs_message_and_the_key(values, key):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    with pytest.raises(brona.ChangeRefused) as raised:
        plant.solve(**values)
    words = []
    for k, v in values.items():
        words += ["--set", "%s=%s" % (k, v)]
    status, _, err = batch("solve", EXAMPLES / "EXAMPLE.PCS", *words)
    assert status == 3
    assert raised.value.key == key and raised.value.code == 104
    assert "brona-batch: %s\n" % raised.value == err
    assert isinstance(raised.value, ValueError)


@pytest.mark.parametrize("values", [{"foo": 1}, {"u3_load": 800}, {"t2_split": 0.5}, {"hours": 1}, {"case": "a"},
                                    {"time": "2026-07-01T12:00"}])
def test_unknown_keys_raise(values):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    with pytest.raises(brona.UnknownKey) as raised:
        plant.solve(**values)
    assert raised.value.code == 103 and raised.value.field == next(iter(values))


def test_case_lists_that_cannot_be_read_raise_as_the_batch_tool_refuses_them(tmp_path):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    lists = {
        "unknown.csv": b"case,rivr\na,70\n",
        "twice.csv": b"river,river\n70,71\n",
        "slots.csv": b"u3_load\n800\n",
        "header.csv": b'"river" x\n70\n',
        "empty.csv": b"",
    }
    for name, data in lists.items():
        (tmp_path / name).write_bytes(data)
        with pytest.raises(brona.CaseListError) as raised:
            brona.cases(plant, tmp_path / name)
        status, out, err = batch("cases", EXAMPLES / "EXAMPLE.PCS", name, cwd=tmp_path)
        assert status == 2 and out == b""
        # the same refusal; the hint to carry a column through is each one's own (--keep, keep=)
        message = raised.value.message.replace(str(tmp_path / name), name)
        assert message.split("; to carry it through untouched: ")[0] in err, name
    with pytest.raises(brona.CaseListError):
        brona.cases(plant, tmp_path / "none.csv")
    with pytest.raises(brona.CaseListError):
        brona.cases(plant, tmp_path)  # a folder
    with pytest.raises(brona.CaseListError):
        brona.cases(plant, [{"rivr": 70}])
    with pytest.raises(TypeError):
        brona.cases(plant, [70, 71])


def test_odd_cells_are_refused_cases_not_failures(tmp_path):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    frame = brona.cases(plant, [{"case": b"\xff\xfe label", "river": [70]}, {"river": float("inf")},
                                {"river": None}, {"river": True}, {"river": "1" * 100000}])
    assert frame["error_code"].tolist() == [-1, -1, -1, -1, -1]  # None: no value
    assert frame["error_message"][2] == "row 4, column river: no value"
    assert frame["case"][0] == "\ufffd\ufffd label"
    with pytest.raises(ValueError):
        brona.summary(frame)  # no hours column
