#!/usr/bin/python3
"""The study page in a real browser: brona-batch writes the page of the synthetic year, of a weather
year read from an EPW file, and of the range of cases; headless Chromium opens each, and the test
checks the DOM it built (the tables hold the figures brona-batch writes as data, the four plots are
there), that the page asked for nothing outside the file (Chromium's net log, and a page that does
ask is caught, so the check is not blind), and saves a screenshot of each into the build folder.

    tests/browser/page_in_browser.py BUILD_FOLDER

Everything else it makes is in a temporary folder of its own, the browser's profile too, removed at
the end. Exit status 0 when every check holds.
"""
import csv
import html.parser
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
RIVER_MONTHLY = "40,41,46,54,63,72,80,82,76,65,53,44"
# the browser's own traffic (updates, sync, accounts) is kept quiet, and any request to a host fails
CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-default-apps",
            "--disable-extensions", "--no-default-browser-check", "--host-resolver-rules=MAP * ~NOTFOUND"]
FIGURES = ("monthly-loss", "duration", "daily", "curtailed-map")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


class Tables(html.parser.HTMLParser):
    """The tables of a DOM by id, a list of rows of cell texts each, and the ids of the figures
    holding an svg."""

    def __init__(self):
        super().__init__()
        self.tables, self.figures = {}, set()
        self.table = self.row = self.cell = self.figure = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.table = self.tables.setdefault(attrs.get("id", ""), [])
        elif tag == "tr" and self.table is not None:
            self.row = []
            self.table.append(self.row)
        elif tag in ("td", "th") and self.row is not None:
            self.cell = []
        elif tag == "br" and self.cell is not None:
            self.cell.append(" ")
        elif tag == "figure":
            self.figure = attrs.get("id")
        elif tag == "svg" and self.figure:
            self.figures.add(self.figure)

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.row.append("".join(self.cell).strip())
            self.cell = None
        elif tag == "table":
            self.table = None
        elif tag == "figure":
            self.figure = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def run(*words, cwd):
    done = subprocess.run([str(w) for w in words], cwd=cwd, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise SystemExit("%s: status %d\n%s" % (" ".join(map(str, words)), done.returncode, done.stderr))
    return done


def browse(page, work, screenshot=None, height=6000):
    """The DOM Chromium builds of the page, and the URLs the page asked for (from the net log)."""
    profile = work / ("profile-" + page.stem)
    netlog = work / (page.stem + ".netlog.json")
    words = CHROMIUM + ["--user-data-dir=%s" % profile, "--log-net-log=%s" % netlog]
    dom = subprocess.run(words + ["--dump-dom", page.as_uri()], capture_output=True, text=True, timeout=180).stdout
    if screenshot is not None:
        subprocess.run(CHROMIUM + ["--user-data-dir=%s" % (work / ("shot-" + page.stem)), "--window-size=1200,%d" % height,
                                     "--hide-scrollbars", "--screenshot=%s" % screenshot, page.as_uri()],
                       capture_output=True, timeout=180)
    log = json.loads(netlog.read_text())
    kinds = {number: name for name, number in log["constants"]["logEventTypes"].items()}
    asked = set()
    for event in log["events"]:
        params = event.get("params", {})
        # the page's requests come from its file origin; the browser's own from no origin at all
        if kinds.get(event["type"]) == "URL_REQUEST_START_JOB" and "url" in params and (
                params.get("initiator") != "not an origin" or "file://" in params.get("network_isolation_key", "")):
            asked.add(params["url"])
    return dom, asked


def number(text):
    return float(text.replace(",", "")) if text not in ("", "-") else None


def check_year(name, dom, asked, summary_csv, months_csv, units):
    check(not asked, "%s: the page asked for %s" % (name, sorted(asked)))
    tables = Tables()
    tables.feed(dom)
    check(tables.figures >= set(FIGURES), "%s: figures drawn %s" % (name, sorted(tables.figures)))
    rows = {row[0]: row[1:] for row in tables.tables.get("summary-table", [])[1:]}
    for record in csv.DictReader(summary_csv.open()):
        who = "plant" if record["unit"] == "plant" else "unit " + record["unit"]
        shown = rows.get(who)
        check(shown is not None, "%s: the summary has no row %s" % (name, who))
        if shown is None:
            continue
        for place, key in enumerate(("energy_mwh", "lost_mwh", "hours_curtailed", "hours_down", "hours_failed")):
            check(abs(number(shown[place]) - float(record[key])) < 0.051,
                  "%s: summary %s %s: %s, the data %s" % (name, who, key, shown[place], record[key]))
        if record["mean_heat_rate_btu_per_kwh"]:
            check(number(shown[5]) == float(record["mean_heat_rate_btu_per_kwh"]),
                  "%s: summary %s heat rate %s" % (name, who, shown[5]))
    months = tables.tables.get("month-table", [])[1:]
    plant_rows = [r for r in csv.DictReader(months_csv.open()) if r["unit"] == "plant"]
    check(len(months) == len(plant_rows) == 12, "%s: %d months shown, %d in the data" % (name, len(months), len(plant_rows)))
    unit_rows = [r for r in csv.DictReader(months_csv.open()) if r["unit"] != "plant"]
    for m, (shown, record) in enumerate(zip(months, plant_rows)):
        for place, key in ((2, "energy_mwh"), (3, "lost_mwh"), (4, "hours_curtailed")):
            check(abs(number(shown[place]) - float(record[key])) < 0.051,
                  "%s: %s %s: %s, the data %s" % (name, record["month"], key, shown[place], record[key]))
        for u in range(units):
            lost = float(unit_rows[m * units + u]["lost_mwh"])
            check(abs(number(shown[5 + u]) - lost) < 0.051, "%s: %s unit %d lost %s" % (name, record["month"], u + 1, shown[5 + u]))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    build = pathlib.Path(sys.argv[1]).resolve()
    batch = build / "src" / "batch" / "brona-batch"
    if shutil.which("chromium") is None:
        raise SystemExit("chromium is not installed (apt-get install chromium)")
    work = pathlib.Path(tempfile.mkdtemp(prefix="brona-browser-"))
    try:
        plant = EXAMPLES / "SIXBYSIX.PCS"
        # the synthetic year, and a weather year through an EPW file
        year = EXAMPLES / "synthetic_year.csv"
        with (work / "year.epw").open("w") as epw:
            subprocess.run(["/usr/bin/python3", str(ROOT / "tools" / "make_epw.py")], stdout=epw, check=True,
                           cwd=ROOT / "tools")
        run(batch, "weather", "year.epw", "--river-monthly", RIVER_MONTHLY, "-q", "-o", "site.csv", cwd=work)
        for name, cases in (("year", year), ("epw", work / "site.csv")):
            run(batch, "cases", plant, cases, "-q", "-o", name + ".csv", "--summary", "monthly",
                "--summary-output", name + "-months.csv", "--page", name + ".html", cwd=work)
            run(batch, "cases", plant, cases, "-q", "-f", "-o", name + ".csv", "--summary-output", name + "-summary.csv",
                cwd=work)
            dom, asked = browse(work / (name + ".html"), work, build / ("page-%s.png" % name))
            check_year(name, dom, asked, work / (name + "-summary.csv"), work / (name + "-months.csv"), 6)
        # the range: its table against range --format csv
        run(batch, "range", plant, "-q", "-o", "range.csv", "--page", "range.html", cwd=work)
        dom, asked = browse(work / "range.html", work, build / "page-range.png", 4200)
        check(not asked, "range: the page asked for %s" % sorted(asked))
        tables = Tables()
        tables.feed(dom)
        shown = tables.tables.get("range-table", [])[1:]
        records = list(csv.DictReader((work / "range.csv").open()))
        check(len(shown) == len(records) == 68, "range: %d rows shown" % len(shown))
        for row, record in zip(shown, records):
            check(row[0] == record["river_f"] and row[3] == record["u1_load_mw"] and row[-1] ==
                  record["u6_heat_rate_btu_per_kwh"], "range: row %s: %s" % (record["river_f"], row))
        check("range-plot" in tables.figures, "range: no plot")
        # the check of requests sees a page that does ask for something
        (work / "asking.html").write_text('<!DOCTYPE html><img src="http://192.0.2.1/x.png"><p>x</p>')
        _, asked = browse(work / "asking.html", work)
        check(asked == {"http://192.0.2.1/x.png"}, "the net log check missed a request: %s" % sorted(asked))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        raise SystemExit("%d checks failed" % len(failures))
    print("the pages open in Chromium with their tables' figures and plots, asking for nothing; screenshots:",
          ", ".join(str(build / ("page-%s.png" % n)) for n in ("year", "epw", "range")))


if __name__ == "__main__":
    main()
