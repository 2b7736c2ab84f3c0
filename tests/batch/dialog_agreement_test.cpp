// Generated plants and random change sets, typed into the program's change dialogs as a person
// types them (every entry of a dialog answered, an untouched value typed as its line shows it, an
// untouched entry left blank) and given to the batch tool as --set words and as a case list: the
// batch tool solves what the program solves, to the byte of the report, and refuses what the
// dialogs refuse, with their message. The plants hold values the dialogs round (a 5 % makeup of an
// odd flow) and values they refuse (a condenser flow above 1,000,000 gpm, a river above 120 F).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "study/csv.h"
#include "support/batch_run.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// The same numbers on every machine and standard library.
class Draws {
public:
    explicit Draws(uint64_t seed) : state_(seed) {}
    int Int(int low, int high)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(high - low + 1));
    }
    bool Chance(int percent) { return Int(0, 99) < percent; }

private:
    uint64_t state_;
};

std::string Fixed(double x, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return text;
}

// A value line: the numbers in 8 columns each.
std::string Slots(const std::vector<std::string>& values)
{
    std::string line;
    for (const std::string& v : values) line += std::string(8 - std::min<size_t>(8, v.size()), ' ') + v;
    return line;
}

struct GeneratedPlant {
    int units = 0, towers = 0;
    std::vector<int> load, maxLoad, heatRate, ccw;   // per unit: MW, MW, Btu/kWh, gpm
    std::vector<int> bp, maxBp, clean, inlet;        // in.Hg x 10, in.Hg x 10, x 100, F x 10
    std::vector<std::vector<int>> slots;             // per tower, its unit slots
    std::vector<char> draft;
    std::vector<int> flow, hot, cold, dry, wet;      // per tower: gpm, F x 10

    bool OnTower(int u) const
    {
        for (const auto& s : slots)
            for (int n : s)
                if (n == u + 1) return true;
        return false;
    }

    std::string File() const
    {
        std::vector<std::string> lines = {"GENERATED", std::to_string(units), std::to_string(towers)};
        for (size_t t = 0; t < draft.size(); ++t) {
            lines.push_back(std::string(1, draft[t]));
            std::string s;
            for (int n : slots[t]) {
                s += ' ';
                s += std::to_string(n);
            }
            lines.push_back(s);
        }
        auto ints = [&](const std::vector<int>& v) {
            std::vector<std::string> text;
            for (int x : v) text.push_back(std::to_string(x));
            lines.push_back(Slots(text));
        };
        auto tenths = [&](const std::vector<int>& v, double scale, int decimals) {
            std::vector<std::string> text;
            for (int x : v) text.push_back(Fixed(x / scale, decimals));
            lines.push_back(Slots(text));
        };
        ints(load);
        ints(maxLoad);
        tenths(bp, 10, 1);
        tenths(maxBp, 10, 1);
        ints(heatRate);
        tenths(clean, 100, 2);
        ints(ccw);
        tenths(inlet, 10, 1);
        if (towers > 0) {
            ints(flow);
            tenths(hot, 10, 1);
            tenths(cold, 10, 1);
            tenths(dry, 10, 1);
            tenths(wet, 10, 1);
        }
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return text + "\x1a";
    }
};

GeneratedPlant MakePlant(Draws& d)
{
    GeneratedPlant p;
    p.units = d.Int(1, 3);
    p.towers = d.Int(0, 2);
    for (int u = 0; u < p.units; ++u) {
        const int load = d.Int(100, 1500);
        p.load.push_back(load);
        p.maxLoad.push_back(load + d.Int(0, load));
        p.bp.push_back(d.Int(15, 35));
        p.maxBp.push_back(p.bp.back() + d.Int(0, 30));
        p.heatRate.push_back(d.Int(7500, 11000));
        p.clean.push_back(d.Int(70, 95));
        // an odd flow, so that a 5 % makeup has a fraction of a gpm; above 1,000,000 for some big units
        p.ccw.push_back(d.Int(300 * load, 900 * load) / 20 * 20 + 7);
        p.inlet.push_back(d.Int(500, 750));
    }
    for (int t = 0; t < p.towers; ++t) {
        std::vector<int> s(static_cast<size_t>(p.units), 0);
        const int first = d.Int(0, p.units - 1);
        s[static_cast<size_t>(first)] = first + 1;
        for (int u = 0; u < p.units; ++u)
            if (d.Chance(40)) s[static_cast<size_t>(u)] = u + 1;
        p.slots.push_back(s);
        p.draft.push_back(d.Chance(50) ? 'N' : 'M');
        p.flow.push_back(d.Int(100000, 900000));
        p.hot.push_back(d.Int(900, 1150));
        p.cold.push_back(p.hot.back() - d.Int(100, 300));
        p.dry.push_back(d.Int(500, 900));
        p.wet.push_back(p.dry.back() - d.Int(0, 200));
    }
    return p;
}

// A design inlet above the 120 F a river may be: a case that gives only the air holds the river, and
// the weather dialog refuses it.
GeneratedPlant HotRiverPlant()
{
    GeneratedPlant p;
    p.units = 1;
    p.towers = 1;
    p.load = {500};
    p.maxLoad = {600};
    p.bp = {50};
    p.maxBp = {60};
    p.heatRate = {7000};
    p.clean = {85};
    p.ccw = {499987};
    p.inlet = {1205};
    p.slots = {{1}};
    p.draft = {'M'};
    p.flow = {400000};
    p.hot = {1000};
    p.cold = {800};
    p.dry = {600};
    p.wet = {500};
    return p;
}

// A plant without towers whose condenser flow is above the 1,000,000 gpm the flow dialog takes: a
// case that gives only a makeup, which no dialog asks of it, solves as the program does.
GeneratedPlant BigOnceThroughPlant()
{
    GeneratedPlant p;
    p.units = 2;
    p.towers = 0;
    p.load = {1400, 300};
    p.maxLoad = {1500, 400};
    p.bp = {25, 25};
    p.maxBp = {50, 50};
    p.heatRate = {8000, 9000};
    p.clean = {85, 85};
    p.ccw = {1301007, 200007};
    p.inlet = {650, 650};
    return p;
}

// The value typed (or left) for one slot of an entry.
struct Typed {
    std::string key;   // its column, "" when untouched
    std::string text;
};

// A change set: each dialog's entries, one Typed per unit or tower, or none when not opened.
struct ChangeSet {
    std::vector<Typed> loads, clean, ccw, makeup, capability, split, bypass;
    Typed river, dry, wet;
    bool weather = false;
};

std::string Column(char letter, size_t slot, const char* key)
{
    std::string name(1, letter);
    name += std::to_string(slot + 1);
    name += '_';
    name += key;
    return name;
}

ChangeSet MakeChanges(Draws& d, const GeneratedPlant& p)
{
    ChangeSet c;
    const size_t units = static_cast<size_t>(p.units), towers = static_cast<size_t>(p.towers);
    // at least one value of an opened dialog is given: a forced one when chance gave none
    auto open = [&](std::vector<std::vector<Typed>*> entries, size_t n, auto give) {
        for (auto* e : entries) e->assign(n, Typed{});
        bool any = false;
        for (size_t k = 0; k < entries.size(); ++k)
            for (size_t i = 0; i < n; ++i)
                if (d.Chance(45)) any = true, give(k, i, (*entries[k])[i]);
        if (!any) {
            const size_t k = static_cast<size_t>(d.Int(0, static_cast<int>(entries.size()) - 1));
            const size_t i = static_cast<size_t>(d.Int(0, static_cast<int>(n) - 1));
            give(k, i, (*entries[k])[i]);
        }
    };
    if (d.Chance(50))
        open({&c.loads, &c.clean}, units, [&](size_t k, size_t u, Typed& t) {
            if (k == 1) {
                const int r = d.Int(0, 99);
                t = {Column('u', u, "cleanliness"), r < 5 ? "0.40" : r < 25 ? Fixed(d.Int(500, 990) / 1000.0, 3)
                                                                             : Fixed(d.Int(50, 99) / 100.0, 2)};
                return;
            }
            const int r = d.Int(0, 99), most = p.maxLoad[u];
            if (r < 25) t = {Column('u', u, "level"), Fixed(d.Int(100, 1200) / 1000.0, 3)};
            else if (r < 30) t = {Column('u', u, "load"), "0"};
            else if (r < 35) t = {Column('u', u, "load"), std::to_string(most + d.Int(1, 100))};
            else t = {Column('u', u, "load"), std::to_string(d.Int(std::max(3, most / 10), most))};
        });
    if (d.Chance(50))
        open({&c.ccw, &c.makeup}, units, [&](size_t k, size_t u, Typed& t) {
            const int load = p.load[u];
            if (k == 0) {
                const int q = d.Chance(5) ? 1500000 : std::min(1000000, d.Int(300 * load, 900 * load));
                t = {Column('u', u, "ccw_flow"), std::to_string(q)};
            } else {
                t = {Column('u', u, "makeup_flow"), std::to_string(d.Chance(10) ? 2000000 : d.Int(0, 60000))};
            }
        });
    if (towers > 0 && d.Chance(40))
        open({&c.capability, &c.split, &c.bypass}, towers, [&](size_t k, size_t t, Typed& typed) {
            if (k == 0) typed = {Column('t', t, "capability"), Fixed(d.Int(50, 150) / 100.0, 2)};
            // the dialog takes a split or bypass to any decimals; the records show three
            else if (k == 1) typed = {Column('t', t, "split"), Fixed(d.Int(100, 1000) / 1000.0, 3)};
            else typed = {Column('t', t, "bypass"), Fixed(d.Int(0, 300) / 1000.0, 3)};
        });
    if (d.Chance(50)) {
        c.weather = true;
        std::vector<Typed> one(1), dry(1), wet(1);
        std::vector<std::vector<Typed>*> entries = {&one};
        if (towers > 0) entries = {&one, &dry, &wet};
        open(entries, 1, [&](size_t k, size_t, Typed& t) {
            if (k == 0) t = {"river", Fixed(d.Int(350, 950) / 10.0, 1)};
            else if (k == 1) t = {"dry_bulb", Fixed(d.Int(400, 1000) / 10.0, 1)};
            else t = {"wet_bulb", Fixed(d.Int(300, 800) / 10.0, 1)};
        });
        c.river = one[0];
        c.dry = dry[0];
        c.wet = wet[0];
    }
    return c;
}

// The keys that type a change set into the dialogs, and its values as KEY=VALUE words.
struct Expressed {
    std::string keys;
    std::vector<std::string> sets;  // KEY=VALUE
};

Expressed Express(const ChangeSet& c, const GeneratedPlant& p)
{
    Expressed e;
    // an entry's line: blank when nothing of it is given, else every value, the untouched as shown
    auto entry = [&](const std::vector<Typed>& typed, auto shown) {
        bool any = false;
        for (const Typed& t : typed) any = any || !t.key.empty();
        if (any)
            for (size_t i = 0; i < typed.size(); ++i) {
                if (i > 0) e.keys += ' ';
                e.keys += typed[i].key.empty() ? shown(i) : typed[i].text;
                if (!typed[i].key.empty()) e.sets.push_back(typed[i].key + "=" + typed[i].text);
            }
        e.keys += '\n';
    };
    if (!c.loads.empty()) {
        e.keys += '1';
        entry(c.loads, [&](size_t u) { return std::to_string(p.load[u]); });
        entry(c.clean, [&](size_t u) { return Fixed(p.clean[u] / 100.0, 2); });
    }
    bool ccwGiven = false;
    for (const Typed& t : c.ccw) ccwGiven = ccwGiven || !t.key.empty();
    // a plant without towers has no makeup entry: its makeup alone opens no dialog
    if (!c.ccw.empty() && (p.towers > 0 || ccwGiven)) {
        e.keys += '2';
        entry(c.ccw, [&](size_t u) { return std::to_string(p.ccw[u]); });
        if (p.towers > 0)
            // the makeup as the line shows it after the condenser flows: 5 % of the design flow for a
            // unit on a tower, at most its flow now, all of it for a unit on the river
            entry(c.makeup, [&](size_t u) {
                const float flow = c.ccw[u].key.empty() ? float(p.ccw[u]) : std::stof(c.ccw[u].text);
                float makeup = p.OnTower(static_cast<int>(u)) ? 0.05f * float(p.ccw[u]) : float(p.ccw[u]);
                makeup = p.OnTower(static_cast<int>(u)) ? std::min(makeup, flow) : flow;
                return std::to_string(static_cast<long>(std::floor(double(makeup) + 0.5)));
            });
    }
    // the batch tool is given a makeup of a plant without towers, for which nothing is typed
    if (p.towers == 0)
        for (const Typed& t : c.makeup)
            if (!t.key.empty()) e.sets.push_back(t.key + "=" + t.text);
    if (!c.capability.empty()) {
        e.keys += '3';
        entry(c.capability, [](size_t) { return std::string("1.00"); });
        entry(c.split, [](size_t) { return std::string("1.00"); });
        entry(c.bypass, [](size_t) { return std::string("0.00"); });
    }
    if (c.weather) {
        e.keys += '4';
        entry({c.river}, [&](size_t) { return Fixed(p.inlet[0] / 10.0, 1); });
        if (p.towers > 0)
            entry({c.dry, c.wet}, [&](size_t i) { return Fixed((i == 0 ? p.dry[0] : p.wet[0]) / 10.0, 1); });
        else
            for (const Typed* t : {&c.dry, &c.wet})
                if (!t->key.empty()) e.sets.push_back(t->key + "=" + t->text);
    }
    return e;
}

std::string LastReport(const std::string& spool)
{
    size_t at = spool.rfind("Triver=");
    if (at == std::string::npos) return "no report in the spool file";
    size_t start = spool.rfind('\f', at) + 1;
    size_t end = spool.find('\f', at);
    return spool.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The table of the range of cases: from its unit labels to the end of the printed output.
std::string Table(const std::string& spool)
{
    size_t at = spool.rfind("\n           <-unit");  // 11 blanks, then the unit labels
    if (at == std::string::npos) return "no table in the spool file";
    std::string table = spool.substr(at + 1);
    while (!table.empty() && table.back() == '\f') table.pop_back();
    return table;
}

std::vector<CsvRow> CsvRows(const std::string& text)
{
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string error;
    while (reader.Next(row, error)) rows.push_back(row);
    return rows;
}

TEST(DialogAgreement, GeneratedPlantsAndRandomChangesSolveAndRefuseAsTheDialogsDo)
{
    TempDir dir;
    Draws draws(20261225);
    std::vector<GeneratedPlant> plants = {HotRiverPlant(), BigOnceThroughPlant()};
    for (const GeneratedPlant& p : plants) {
        WriteFileBytes("P.PCS", p.File());
        ASSERT_EQ(Batch({"check", "P.PCS"}).status, 0);
    }
    while (plants.size() < 15) {
        GeneratedPlant p = MakePlant(draws);
        WriteFileBytes("P.PCS", p.File());
        // a plant the editor refuses (an inlet too warm for its backpressure) is drawn again
        if (Batch({"check", "P.PCS"}).status == 0) plants.push_back(p);
    }
    int heldRefusals = 0, solved = 0, refused = 0;
    int makeupAlone = 0;  // solved sets giving a makeup, and no condenser flow, of a plant without towers
    for (size_t n = 0; n < plants.size(); ++n) {
        const GeneratedPlant& p = plants[n];
        TempDir here;
        WriteFileBytes("P.PCS", p.File());
        std::vector<std::vector<std::string>> setsOf;
        std::vector<std::string> refusalOf;  // the solve's message, "" when solved
        bool ranged = false;
        for (int k = 0; k < 8; ++k) {
            const ChangeSet c = MakeChanges(draws, p);
            const Expressed e = Express(c, p);
            SCOPED_TRACE("plant " + std::to_string(n) + "\n" + p.File() + "\nkeys: " + e.keys);
            const std::string spool = ProgramSpool("11\n 4p" + e.keys + "6 \n\n");
            std::vector<std::string> words = {"solve", "P.PCS"};
            for (const std::string& s : e.sets) words.insert(words.end(), {"--set", s});
            const BatchRun run = Batch(words);
            setsOf.push_back(e.sets);
            // a makeup of a plant without towers changes nothing, and the batch tool says so
            bool unasked = false;
            for (const std::string& set : e.sets) unasked = unasked || (p.towers == 0 && set.find("_makeup_flow=") != std::string::npos);
            EXPECT_EQ(run.err.find("a plant without towers has no makeup; it changes nothing") != std::string::npos,
                      unasked && run.status == 0)
                << run.err;
            if (run.status == 0) {
                ++solved;
                if (unasked && e.keys.find('2') == std::string::npos) ++makeupAlone;
                refusalOf.emplace_back();
                if (run.out.rfind("error code:", 0) == 0) {
                    // the error line as the spool file holds it, blanks too
                    EXPECT_EQ(spool.find("Triver="), std::string::npos);
                    EXPECT_NE(spool.find(run.out), std::string::npos) << run.out;
                } else {
                    EXPECT_EQ(run.out, LastReport(spool));
                }
                // the first change set solved also gives the range table the program prints
                if (!ranged) {
                    ranged = true;
                    // the range sets the river and the air itself: brona-batch refuses them, the
                    // program's range replaces what was typed
                    std::vector<std::string> rangeWords = {"range", "P.PCS"};
                    for (const std::string& set : e.sets)
                        if (set.rfind("river=", 0) != 0 && set.rfind("dry_bulb=", 0) != 0 && set.rfind("wet_bulb=", 0) != 0)
                            rangeWords.insert(rangeWords.end(), {"--set", set});
                    EXPECT_EQ(Batch(rangeWords).out, Table(ProgramSpool("11\n 4" + e.keys + "\n5\n")));
                }
                continue;
            }
            // refused: the dialog showed the same message, line by line
            ++refused;
            ASSERT_EQ(run.status, 3) << run.err;
            std::string message = run.err.substr(std::string("brona-batch: ").size());
            message.pop_back();
            refusalOf.push_back(message);
            if (message.find("held value") != std::string::npos) ++heldRefusals;
            const std::string transcript = ReadFileBytes("transcript.txt");
            std::string dialog = message.substr(message.rfind(": ") + 2);
            // the batch tool adds the unit's range to the dialog's load message
            const std::string loadRefusal = "load outside allowable range";
            if (dialog.rfind(loadRefusal + " (", 0) == 0) dialog = loadRefusal;
            for (size_t from = 0, to = 0; from < dialog.size(); from = to + 2) {
                to = std::min(dialog.find("; ", from), dialog.size());
                const std::string line = dialog.substr(from, to - from);
                EXPECT_NE(transcript.find(line), std::string::npos) << line;
            }
        }

        // the same change sets as one case list: each record is its solve's record, or its refusal
        std::vector<std::string> names;
        for (const auto& sets : setsOf)
            for (const std::string& s : sets) {
                const std::string key = s.substr(0, s.find('='));
                if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
            }
        std::string list = "case";
        for (const std::string& name : names) list += "," + name;
        list += "\n";
        for (size_t k = 0; k < setsOf.size(); ++k) {
            list += "set" + std::to_string(k);
            for (const std::string& name : names) {
                list += ",";
                for (const std::string& s : setsOf[k])
                    if (s.substr(0, s.find('=')) == name) list += s.substr(s.find('=') + 1);
            }
            list += "\n";
        }
        const BatchRun cases = Batch({"cases", "P.PCS", "-", "--jobs", "1"}, list);
        const std::vector<CsvRow> records = CsvRows(cases.out);
        ASSERT_EQ(records.size(), setsOf.size() + 1) << cases.err;
        const size_t codeAt = 2 + names.size();  // row, case, the inputs, then error_code
        for (size_t k = 0; k < setsOf.size(); ++k) {
            SCOPED_TRACE("plant " + std::to_string(n) + ", set " + std::to_string(k));
            const CsvRow& r = records[k + 1];
            if (!refusalOf[k].empty()) {
                EXPECT_EQ(r[codeAt], "-1");
                EXPECT_EQ(r[codeAt + 1], "row " + std::to_string(k + 2) + ", " + refusalOf[k]);
                continue;
            }
            std::vector<std::string> words = {"solve", "P.PCS", "--format", "csv"};
            for (const std::string& s : setsOf[k]) words.insert(words.end(), {"--set", s});
            const std::vector<CsvRow> one = CsvRows(Batch(words).out);
            ASSERT_EQ(one.size(), 2u);
            EXPECT_EQ(CsvRow(r.begin() + static_cast<std::ptrdiff_t>(codeAt), r.end()), one[1]);
        }
    }
    // the draws reach both sides of the rule
    EXPECT_GT(solved, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(heldRefusals, 0);
    EXPECT_GT(makeupAlone, 0);
}

}  // namespace
