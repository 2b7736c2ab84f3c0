// The batch tool's own rules: bad input, convert round trips, worker processes, interrupted runs,
// the summary of a study (refused hours cells in it), text that is not UTF-8 in JSON, and the plots.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include <nlohmann/json.hpp>

#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

// POSIX leaves this declaration to the program; posix_spawn below takes it to give the child this
// process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Gives each test its own copies of the two example plants. The member dir is constructed before
// the constructor body runs, so the copies, made under relative names, land in the temporary
// directory. Tests depend on that being the current directory, because Batch and the file helpers
// are given bare names.
class BatchTool : public ::testing::Test {
protected:
    BatchTool()
    {
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) fs::copy_file(SourcePath(std::string("examples/") + name), name);
    }
    TempDir dir;
};

TEST_F(BatchTool, BadInputGetsItsMessageAndStatus)
{
    std::string bad = ReadFileBytes("EXAMPLE.PCS");
    bad.replace(bad.find("    1000     500"), 16, "    3000     500");
    WriteFileBytes("bad.pcs", bad);
    WriteFileBytes("exists.csv", "keep me");
    WriteFileBytes("unknown.json", "{\"title\": \"X\", \"unitz\": []}");
    struct Case {
        std::vector<std::string> words;
        std::string input;
        int status;
        std::string message;  // on standard error
    };
    const Case cases[] = {
        {{"solve", "EXAMPLE.PCS", "--bogus"}, "", 2, "--bogus"},
        {{"frobnicate"}, "", 2, "frobnicate"},
        {{"check", "bad.pcs"}, "", 2, "bad.pcs: line 6 (design_load_mw, unit 1): unit 1 load out of range (try 25 to 2500)\n"
                                      "brona-batch: bad.pcs: error code:  8  specification error"},
        {{"solve", "missing.pcs"}, "", 2, "missing.pcs: no such file"},
        {{"check", "EXAMPLE.txt"}, "", 2, "a plant is a .PCS or a .json file"},
        {{"check", "unknown.json"}, "", 2, "unknown key \"unitz\""},
        {{"cases", "EXAMPLE.PCS", "-"}, "river,foo\n70,1\n", 2, "unknown column \"foo\""},
        {{"cases", "EXAMPLE.PCS", "-"}, "u3_load\n500\n", 2, "column u3_load: the plant has 2 units"},
        {{"cases", "EXAMPLE.PCS", "-"}, "t2_split\n1\n", 2, "column t2_split: the plant has 1 tower"},
        {{"cases", "EXAMPLE.PCS", "-"}, "river,river\n70,71\n", 2, "column river given twice"},
        {{"cases", "EXAMPLE.PCS", "-", "--output", "exists.csv"}, "river\n70\n", 2, "exists.csv: exists"},
        {{"cases", "EXAMPLE.PCS", "-"}, "river\n70\nabc\n", 3, "1 of 2 cases failed"},
        {{"cases", "EXAMPLE.PCS", "-"}, "hours,river\n-1,70\n", 3, "1 of 1 cases failed"},
        {{"solve", "EXAMPLE.PCS", "--set", "river=200"}, "", 3, "column river: Triver must be between 32 and 120"},
        {{"solve", "EXAMPLE.PCS", "--set", "u1_load=5000"}, "", 3, "load outside allowable range"},
        {{"solve", "EXAMPLE.PCS", "--set", "dry_bulb=60", "--set", "wet_bulb=70"}, "", 3,
         "Tdb must be between 5 and 140; Twb must be between 5 and Tdb"},
        {{"solve", "EXAMPLE.PCS", "--set", "u1_load=800", "--set", "u1_level=0.9"}, "", 3, "not both"},
        {{"solve", "EXAMPLE.PCS", "--set", "hours=3"}, "", 2, "only operating values"},
        // --set carries nothing through: no --keep hint, which solve and range do not have
        {{"solve", "EXAMPLE.PCS", "--set", "rivr=70"}, "", 2, "unknown column \"rivr\" (did you mean river?)\n"},
        {{"range", "EXAMPLE.PCS", "--set", "site=1"}, "", 2, "unknown column \"site\"\n"},
        {{"range", "EXAMPLE.PCS", "--plot", "r.gif"}, "", 2, "this PLplot writes .svg"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        const BatchRun run = Batch(c.words, c.input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes("exists.csv"), "keep me");
}

// A refused cell is the case's error; the other cases are solved; a failed solution is a result.
TEST_F(BatchTool, RefusedCellsAndFailedSolutionsAreInTheirRecords)
{
    // The four cases give one success, a cell that is no number, a load out of range and a
    // solution that fails. Only the first has status 0 in its record.
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-", "--jobs", "1"},
                               "case,river,u1_load,u1_ccw_flow\nok,70,,\nbad,7x,,\nrefused,70,2.0,\nfails,70,,1000\n");
    EXPECT_EQ(run.status, 3);
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 5u);
    // A record starts with the row number in the input, where the header is row 1, then repeats
    // the input cells as given, then has the status and the error text. The first case is
    // therefore row 2, with status 0 and an empty error.
    EXPECT_EQ(rows[1].find("2,ok,70,,,0,,70.0,"), 0u);
    // The message holds a comma and quotes, so the CSV field is quoted and its inner quotes are
    // doubled.
    EXPECT_EQ(rows[2].find("3,bad,7x,,,-1,\"row 3, column river: \"\"7x\"\" is not a number\",,"), 0u);
    // the unit's range is named: before, the message left the user to guess it
    EXPECT_EQ(rows[3].find("4,refused,70,2.0,,-1,\"row 4, column u1_load: load outside allowable range (120 to 1200 MW, "
                           "a power level 0.1 to 1.2, or 0 for the unit down)\""),
              0u);
    // Status 2 here is a solution that was tried and failed, so result columns follow the error.
    // It is not among the failures counted below: the two records with -1 make the 2 of 4.
    EXPECT_EQ(rows[4].find("5,fails,70,,1000,2,condenser rise is unreasonable (increase CCW flow),70.0,"), 0u) << rows[4];
    EXPECT_NE(run.err.find("2 of 4 cases failed"), std::string::npos);
}

// A plant without towers has no makeup entry, so a makeup cell opens no dialog: before, it opened
// the flow dialog, whose held condenser flow of 1,301,000 gpm refused the case the program solves.
// The cell changes nothing, said once on standard error, or in the records of a quiet run.
TEST_F(BatchTool, AMakeupWithoutTowersChangesNothingAndSaysSo)
{
    std::string plant;
    for (const char* line : {"ONCE THROUGH", "2 <number of units", "0 <number of cooling towers",
                             "    1000    1400 <design loads [MW]", "    1200    1500 <maximum loads [MW]",
                             "     2.0     2.5 <design BP(s) [in.Hg]", "     5.0     5.0 <maximum BP(s) [in.Hg]",
                             "    8000    8200 <design condenser heatrate(s)",
                             "    0.85    0.85 <design condenser cleanliness",
                             "  500000 1301000 <design condenser flow(s) [gpm]",
                             "    70.0    70.0 <design condenser inlet temp(s)"})
        plant += std::string(line) + "\r\n";
    WriteFileBytes("ONCE.PCS", plant + "\x1a");
    ASSERT_EQ(Batch({"check", "ONCE.PCS"}).status, 0) << Batch({"check", "ONCE.PCS"}).err;
    const std::string note = "u1_makeup_flow: a plant without towers has no makeup; ";
    const std::string list = "case,u1_makeup_flow,river\na,5000,60\nb,,61\nc,3000,62\n";
    const BatchRun loud = Batch({"cases", "ONCE.PCS", "-"}, list);
    EXPECT_EQ(loud.status, 0);
    EXPECT_EQ(loud.err, "brona-batch: " + note + "changed nothing in 2 cases\nbrona-batch: 1 blank cell kept the plant's values\n");
    const BatchRun quiet = Batch({"cases", "ONCE.PCS", "-", "-q"}, list);
    EXPECT_EQ(quiet.err, "");
    const std::vector<std::string> rows = Lines(quiet.out), loudRows = Lines(loud.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].find("2,a,5000,60,0," + note + "the value changes nothing,60.0,"), 0u) << rows[1];
    EXPECT_EQ(rows[2], loudRows[2]);
    EXPECT_EQ(loudRows[1].find("2,a,5000,60,0,,60.0,"), 0u) << loudRows[1];
    // the flows stay as held, not retyped: the record is the one of the case without the cell
    const std::string without = Lines(Batch({"cases", "ONCE.PCS", "-"}, "case,river\na,60\n").out)[1];
    EXPECT_EQ(loudRows[1].substr(loudRows[1].find(",60.0,")), without.substr(without.find(",60.0,")));

    const BatchRun solve = Batch({"solve", "ONCE.PCS", "--set", "u1_makeup_flow=5000"});
    EXPECT_EQ(solve.status, 0);
    EXPECT_EQ(solve.err, "brona-batch: --set " + note + "it changes nothing\n");
    EXPECT_EQ(solve.out, Batch({"solve", "ONCE.PCS"}).out);
    const BatchRun range = Batch({"range", "ONCE.PCS", "--set", "u1_makeup_flow=5000", "--format", "csv", "-q"});
    EXPECT_EQ(range.status, 0);
    EXPECT_NE(Lines(range.out)[1].find(",0," + note + "the value changes nothing"), std::string::npos) << range.out;
    EXPECT_EQ(Batch({"range", "ONCE.PCS", "--set", "u1_makeup_flow=5000"}).out, Batch({"range", "ONCE.PCS"}).out);
}

TEST_F(BatchTool, ConvertRoundTripsGiveTheSameBytes)
{
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) {
        SCOPED_TRACE(name);
        // The second plant reuses these names, and the first two conversions run without --force,
        // so the files of the first pass have to go. again.json is left in place and overwritten
        // with --force instead.
        fs::remove("plant.json");
        fs::remove("BACK.PCS");
        ASSERT_EQ(Batch({"convert", name, "plant.json"}).status, 0);
        ASSERT_EQ(Batch({"convert", "plant.json", "BACK.PCS"}).status, 0);
        EXPECT_EQ(ReadFileBytes("BACK.PCS"), ReadFileBytes(name));
        const std::string json = ReadFileBytes("plant.json");
        ASSERT_EQ(Batch({"convert", "BACK.PCS", "again.json", "--force"}).status, 0);
        // Comparing the JSON as well shows that the second conversion starts from the same plant,
        // not merely from a file that looks alike.
        EXPECT_EQ(ReadFileBytes("again.json"), json);
        EXPECT_NE(json.find("\"design_backpressure_inhg\": 2.0"), std::string::npos);
    }
    // a file saved after the plant lost a unit keeps that unit's values in its spare slots
    std::string spare = ReadFileBytes("EXAMPLE.PCS");
    // Makes a one-unit plant by changing the count from 2 to 1 and taking unit 2 out of the list
    // of units. Both edits keep the length, and the values of unit 2 stay in the file, so the
    // round trip must carry them through the JSON to give the same bytes.
    spare[spare.find("2 <number of units")] = '1';
    spare.replace(spare.find(" 1 2 0 0 0 0"), 12, " 1 0 0 0 0 0");
    WriteFileBytes("SPARE.PCS", spare);
    ASSERT_EQ(Batch({"convert", "SPARE.PCS", "spare.json"}).status, 0);
    EXPECT_NE(ReadFileBytes("spare.json").find("kept_unit_slots"), std::string::npos);
    ASSERT_EQ(Batch({"convert", "spare.json", "SPARE2.PCS"}).status, 0);
    EXPECT_EQ(ReadFileBytes("SPARE2.PCS"), spare);
    // a converted plant is solved as its file is, by any name and letter case
    const std::string report = Batch({"solve", "EXAMPLE.PCS", "--format", "csv"}).out;
    ASSERT_EQ(Batch({"convert", "EXAMPLE.PCS", "example.json"}).status, 0);
    EXPECT_EQ(Batch({"solve", "example.json", "--format", "csv"}).out, report);
    fs::copy_file("EXAMPLE.PCS", "example.pcs");
    EXPECT_EQ(Batch({"solve", dir.path() + "/example.pcs", "--format", "csv"}).out, report);
}

TEST_F(BatchTool, LineFeedOnlyPlantFilesAreRead)
{
    // Drops the carriage returns and the closing byte 26, leaving the file as a Unix editor would
    // save it.
    std::string lf;
    for (char c : ReadFileBytes("EXAMPLE.PCS"))
        if (c != '\r' && c != '\x1a') lf += c;
    WriteFileBytes("unix.pcs", lf);
    const BatchRun run = Batch({"check", "unix.pcs"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "ok: unix.pcs: EXAMPLE PLANT (2 units, 1 tower)\n");
}

// Worker processes change nothing in the output, CSV or JSON.
TEST_F(BatchTool, FourJobsGiveTheBytesOfOne)
{
    std::string list = "case,hours,river,dry_bulb,wet_bulb,u1_load,t3_capability\n";
    // The periods differ, so the inputs combine in many ways. Every seventh case asks for a load
    // of 9999, and cases 150 to 179 have a wet bulb 5 degrees above the dry bulb: case 150 has 55
    // against 50. Failures are thus spread among the solved cases, which tests that workers return
    // both kinds in input order. For case 35 the load is 9999, not 0, since the test for 7 comes
    // first.
    for (int i = 0; i < 200; ++i) {
        list += 'c';
        list += std::to_string(i) + ",1," + std::to_string(40 + i % 55) + "," + std::to_string(50 + i % 50) + "," +
                std::to_string(40 + i % 45) + "," + (i % 7 == 0 ? "9999" : i % 5 == 0 ? "0" : "") + "," +
                (i % 3 == 0 ? "0.7" : "") + "\n";
    }
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const BatchRun one = Batch({"cases", "SIXBYSIX.PCS", "-", "--jobs", "1", "--format", format}, list);
        const BatchRun four = Batch({"cases", "SIXBYSIX.PCS", "-", "--jobs", "4", "--format", format}, list);
        // Some cases are refused, so both runs end with 3.
        EXPECT_EQ(one.status, 3);
        EXPECT_EQ(four.status, 3);
        EXPECT_EQ(four.out, one.out);
        EXPECT_EQ(four.err, one.err);
        // Guards against two outputs that are equal only because both are nearly empty.
        EXPECT_GT(one.out.size(), 10000u);
    }
}

// A run ended by a signal leaves neither the output file nor its temporary file.
TEST_F(BatchTool, AnInterruptedRunLeavesNoPartialFile)
{
    std::string list = "river\n";
    // The list is long so that the run is still busy when the signal arrives; a finished run would
    // have renamed or removed its temporary file.
    for (int i = 0; i < 20000; ++i) list += std::to_string(40 + i % 50) + "\n";
    WriteFileBytes("long.csv", list);
    const std::string binary = BRONA_BATCH_BINARY;
    // Started directly instead of with Batch, which waits for the end of the run and gives no
    // process id to signal. The pointers in argv refer to the strings in words, so words must not
    // change until the spawn is done.
    std::vector<std::string> words = {binary, "cases", "SIXBYSIX.PCS", "long.csv", "--jobs", "2", "--output", "out.csv"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    bool partial = false;
    // Looks every 10 ms, for about 2 seconds at most, for a name that begins with .out.partial-.
    // The signal is sent only after this, so that there is a file to clean up.
    for (int i = 0; i < 200 && !partial; ++i) {
        usleep(10000);
        for (const auto& entry : fs::directory_iterator("."))
            partial = partial || entry.path().filename().string().rfind(".out.partial-", 0) == 0;
    }
    EXPECT_TRUE(partial);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The tool has to catch SIGTERM and exit by itself: WIFEXITED is false for a process killed by
    // the signal. With SIGTERM as 15 the status is 143.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM);
    // Searching for "out" covers both out.csv and the temporary name. Calling Batch within this
    // loop would upset it, since batch.out matches too.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find("out"), std::string::npos) << entry.path();
}

// A new output file gets the mode the umask leaves, a replaced one keeps its mode.
TEST_F(BatchTool, OutputFilesGetTheUsualMode)
{
    // The umask belongs to the process and is inherited by the tool, so it is fixed here for a
    // result that does not depend on the user's setting: 0666 less 022 leaves 0644. The previous
    // value is put back for later tests.
    const mode_t previous = umask(022);
    ASSERT_EQ(Batch({"cases", "EXAMPLE.PCS", "-", "--output", "new.csv", "--plot", "new.svg"}, "river\n70\n").status, 0);
    WriteFileBytes("old.csv", "old");
    // Mode 0640 differs from the 0644 of a new file, so a replacement that lost the old mode would
    // show.
    fs::permissions("old.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Batch({"solve", "EXAMPLE.PCS", "--output", "old.csv", "--force"}).status, 0);
    umask(previous);
    const fs::perms rw_r__r__ = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read;
    EXPECT_EQ(fs::status("new.csv").permissions(), rw_r__r__);
    EXPECT_EQ(fs::status("new.svg").permissions(), rw_r__r__);
    EXPECT_EQ(fs::status("old.csv").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Shows that the file really was replaced; an untouched one would also have kept its mode.
    EXPECT_NE(ReadFileBytes("old.csv"), "old");
}

// A reader that stops reading (| head) ends the run without a message, its status 128 + SIGPIPE,
// and leaves no file behind: in-process and with worker processes, CSV and a plot to come.
TEST_F(BatchTool, AReaderThatGoesAwayEndsTheRunQuietly)
{
    std::string list = "river\n";
    for (int i = 0; i < 5000; ++i) list += std::to_string(40 + i % 50) + "\n";
    WriteFileBytes("long.csv", list);
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        // The braces keep echo $? next to the tool, inside the left side of the pipe, where it
        // sees the tool's status. The status of the whole pipeline is that of head, hence the 0
        // expected from std::system.
        const std::string command = "{ " + Quoted(BRONA_BATCH_BINARY) +
                                    " cases SIXBYSIX.PCS long.csv --plot p.svg --jobs " + jobs +
                                    " 2> err.txt; echo $? > status.txt; } | head -n 2 > head.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // With SIGPIPE as 13 the status is 141.
        EXPECT_EQ(ReadFileBytes("status.txt"), std::to_string(128 + SIGPIPE) + "\n");
        EXPECT_EQ(ReadFileBytes("err.txt"), "");
        EXPECT_EQ(Lines(ReadFileBytes("head.txt")).size(), 2u);
        // The pattern matches p.svg, and also a temporary file named after it in the way of
        // .out.partial-.
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find("p."), std::string::npos) << entry.path();
    }
}

// Hours down, curtailed, failed and the sums of a case list small enough to check by hand. At 110 F
// dry bulb and 95 F wet bulb both units of the example reach their backpressure limit: unit 1 at its
// load of 1000 MW, unit 2 at a power level of 1.0; at 60 F and 50 F unit 2's level 0.9 is reached.
TEST_F(BatchTool, SummarySumsTheHours)
{
    // An empty cell leaves the plant's own value in force. The hours 2, 3, 5, 4 and 1 add up to 15
    // and are all different, so a sum that includes the wrong case is easy to tell.
    const std::string list = "case,hours,river,dry_bulb,wet_bulb,u2_level,u2_load\n"
                             "design,2,70,,,,\n"
                             "unit 2 down,3,70,,,,0\n"
                             "refused,5,abc,,,,\n"
                             "hot,4,,110,95,1.0,\n"
                             "cool by level,1,,60,50,0.9,\n";
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json"}, list);
    EXPECT_EQ(run.status, 3);
    const auto j = nlohmann::json::parse(run.out);
    const auto& cases = j["cases"];
    ASSERT_EQ(cases.size(), 5u);
    auto load = [&](size_t c, size_t u) { return cases[c]["units"][u]["load_mw"].get<int>(); };
    auto curtailed = [&](size_t c, size_t u) { return cases[c]["units"][u]["curtailed"].get<bool>(); };
    const double hours[] = {2, 3, 5, 4, 1};
    // Unit 2's level of 0.9 is 450 of its 500 MW. The zeros stand for the unit that is down and
    // for the refused case.
    const int asked[5][2] = {{1000, 500}, {1000, 0}, {0, 0}, {1000, 500}, {1000, 450}};  // MW
    const bool curtailedUnits[5][2] = {{false, false}, {false, false}, {false, false}, {true, true},
                                       {false, false}};
    double energy[2] = {}, lost[2] = {};
    // Leaves out index 2, the refused case, which has no solution to read loads from.
    for (size_t c : {0u, 1u, 3u, 4u})
        for (size_t u = 0; u < 2; ++u) {
            SCOPED_TRACE(cases[c]["case"].get<std::string>() + ", unit " + std::to_string(u + 1));
            EXPECT_EQ(curtailed(c, u), curtailedUnits[c][u]);
            // Loads and hours are whole numbers, so the sums are exact and can be compared below
            // without a tolerance.
            energy[u] += hours[c] * load(c, u);
            // a level reached below its share of the design load is no loss: only a curtailed unit loses
            if (curtailedUnits[c][u]) lost[u] += hours[c] * std::max(0, asked[c][u] - load(c, u));
        }
    // Without this the hot case could pass as curtailed while unit 2 lost hardly any load.
    EXPECT_LT(load(3, 1), 450);  // the level's load is well out of reach
    // Unit 1 runs in each of the four solved cases, so its mean heat rate weighs these values by
    // 2, 3, 4 and 1 hours and divides by 10; the 5 refused hours count in neither part.
    const double hr1a = cases[0]["units"][0]["heat_rate_btu_per_kwh"].get<double>();
    const double hr1b = cases[1]["units"][0]["heat_rate_btu_per_kwh"].get<double>();
    const double hr1c = cases[3]["units"][0]["heat_rate_btu_per_kwh"].get<double>();
    const double hr1d = cases[4]["units"][0]["heat_rate_btu_per_kwh"].get<double>();
    const auto& s = j["summary"];
    EXPECT_EQ(s["cases"], 5);
    EXPECT_EQ(s["hours"], 15.0);
    for (size_t u = 0; u < 2; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u + 1));
        EXPECT_EQ(s["units"][u]["energy_mwh"], energy[u]);
        EXPECT_EQ(s["units"][u]["lost_mwh"], lost[u]);
        // Both units are curtailed in the hot case alone, which lasts 4 hours, and the 5 failed
        // hours are those of the refused case.
        EXPECT_EQ(s["units"][u]["hours_curtailed"], 4.0);
        EXPECT_EQ(s["units"][u]["hours_failed"], 5.0);
    }
    EXPECT_EQ(s["units"][1]["hours_down"], 3.0);
    // the plant: an hour counts once however many of its units are curtailed or down
    EXPECT_EQ(s["plant"]["hours_curtailed"], 4.0);
    // Unit 2 is down for 3 hours, but unit 1 runs during them, so the plant has no hours down.
    EXPECT_EQ(s["plant"]["hours_down"], 0.0);
    EXPECT_EQ(s["plant"]["hours_failed"], 5.0);
    EXPECT_EQ(s["plant"]["energy_mwh"], energy[0] + energy[1]);
    EXPECT_EQ(s["plant"]["lost_mwh"], lost[0] + lost[1]);
    // heat rates whole as reported, so the hour-weighted mean is within a rounding of theirs
    EXPECT_NEAR(s["units"][0]["mean_heat_rate_btu_per_kwh"].get<double>(),
                (2 * hr1a + 3 * hr1b + 4 * hr1c + hr1d) / 10, 1.0);
    // The summary for people goes to standard error, which leaves standard output as plain JSON
    // for the parser above.
    EXPECT_NE(run.err.find("summary of 5 cases, 15.0 hours"), std::string::npos);
    EXPECT_NE(run.err.find("\nplant "), std::string::npos);
    for (const std::string& line : Lines(run.err)) EXPECT_LT(line.size(), 80u) << line;  // a terminal line each
}

// A weight the summary could not add (1e308 hours twice, or 1e306 at 1000 MW) refuses its case by
// row; before, the summary went to inf hours and a null energy. The run also says how many empty
// cells of operating columns kept the plant's values.
TEST_F(BatchTool, SummaryRefusesWeightsItCouldNotAddAndCountsBlankCells)
{
    const std::string list = "case,hours,river,u1_load\na,1e308,70,\nb,1e306,71,800\nc,2,,\nd,1e308,73,\n";
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json"}, list);
    EXPECT_EQ(run.status, 3);
    const auto j = nlohmann::json::parse(run.out);
    const std::pair<size_t, const char*> refused[] = {{0, "1e308"}, {1, "1e306"}, {3, "1e308"}};
    for (const auto& [c, weight] : refused) {
        const auto& record = j["cases"][c];
        EXPECT_EQ(record["error_code"], -1);
        EXPECT_TRUE(record["hours"].is_null());
        EXPECT_EQ(record["error_message"], "row " + std::to_string(c + 2) + ", column hours: \"" + weight +
                                               "\" is more hours than a summary adds (at most 1e15)");
    }
    EXPECT_EQ(j["cases"][2]["error_code"], 0);
    EXPECT_EQ(j["summary"]["hours"], 2.0);
    EXPECT_EQ(j["summary"]["plant"]["energy_mwh"], 3000.0);
    EXPECT_NE(run.err.find("brona-batch: 3 of 4 cases failed on a cell"), std::string::npos) << run.err;
    // c's two blank cells; a refused case keeps nothing
    EXPECT_NE(run.err.find("brona-batch: 2 blank cells kept the plant's values\n"), std::string::npos) << run.err;
    EXPECT_EQ(Batch({"cases", "EXAMPLE.PCS", "-", "-q"}, list).err, "brona-batch: 3 of 4 cases failed on a cell (see their error_message)\n");
}

TEST_F(BatchTool, PlotsAreWellFormedWithOneLinePerUnit)
{
    ASSERT_EQ(Batch({"range", "SIXBYSIX.PCS", "--set", "u1_load=1200", "--plot", "range.svg", "--format", "csv"}).status, 0);
    const std::string svg = ReadFileBytes("range.svg");
    std::string why;
    EXPECT_TRUE(WellFormed(svg, why)) << why;
    // the stroke colours of the polylines: ink, background, the curtailed shade, then one per unit,
    // drawn once in each panel and once in the legend
    std::map<std::string, int> strokes;
    // The class [^>]* keeps the match within one element, so a stroke is not taken from a later
    // tag.
    static const std::regex polyline(R"re(<polyline[^>]*stroke="(#[0-9A-Fa-f]{6})")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it)
        ++strokes[(*it)[1]];
    int unitColours = 0;
    for (const auto& [colour, count] : strokes) {
        // These three colours are not used to tell units apart, so what remains must be the six
        // unit colours.
        if (colour == "#000000" || colour == "#FFFFFF" || colour == "#FFE0CC") continue;
        ++unitColours;
        // Two panels and the legend make 3; a unit missing from one panel would give 2.
        EXPECT_EQ(count, 3) << colour;
    }
    EXPECT_EQ(unitColours, 6);
    EXPECT_NE(svg.find("fill=\"#FFFFFF\""), std::string::npos);  // white background
    // Checked on decoded text, because the plot may write characters as references and a plain
    // search would then miss the words.
    for (const char* text : {"SIX UNITS AND SIX TOWERS", "load (MW)", "heat rate (Btu/kWh)", "river temperature (F)",
                             "unit 1", "unit 6", "curtailed"})
        EXPECT_NE(Decoded(svg).find(text), std::string::npos) << text;

    // A case list has no built-in horizontal axis like that of a range, so the run names river as
    // the column to plot against.
    ASSERT_EQ(Batch({"cases", "EXAMPLE.PCS", "-", "--plot", "cases.svg", "--plot-x", "river"},
                    "river\n40\n60\n80\n").status, 0);
    EXPECT_TRUE(WellFormed(ReadFileBytes("cases.svg"), why)) << why;
    EXPECT_NE(Decoded(ReadFileBytes("cases.svg")).find("unit 2"), std::string::npos);
}

// The summary of a list whose refused hours cells would have made it "nan hours" or taken hours off.
TEST_F(BatchTool, RefusedHoursAddNothingToTheSummary)
{
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json", "--jobs", "2"},
                               "case,hours,river\nok,2,70\nnan,nan,70\ninf,inf,70\nnegative,-1,70\nhex,0x10,70\n"
                               "bad river,3,7x\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("summary of 6 cases, 5.0 hours\n"), std::string::npos) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    const auto& s = j["summary"];
    EXPECT_EQ(s["hours"], 5.0);
    for (const auto& unit : s["units"]) EXPECT_EQ(unit["hours_failed"], 3.0);  // the bad river's hours only
    EXPECT_EQ(s["plant"]["hours_failed"], 3.0);
    ASSERT_EQ(j["cases"].size(), 6u);
    EXPECT_EQ(j["cases"][1]["hours"], nullptr);
    EXPECT_EQ(j["cases"][4]["hours"], nullptr);
    EXPECT_EQ(j["cases"][5]["hours"], 3.0);
}

// A Latin-1 label or cell (not UTF-8) becomes U+FFFD in JSON instead of ending the run; CSV keeps
// the bytes as given.
TEST_F(BatchTool, BytesThatAreNotUtf8ReachJsonAsReplacementCharacters)
{
    const std::string list = "case,river\nK\xF6ln,7\xB0\n";
    const BatchRun json = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json"}, list);
    EXPECT_EQ(json.status, 3) << json.err;
    ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    const auto record = nlohmann::json::parse(json.out)["cases"][0];
    EXPECT_EQ(record["case"], "K\uFFFDln");
    EXPECT_EQ(record["inputs"]["river"], "7\uFFFD");
    EXPECT_EQ(record["error_message"], "row 2, column river: \"7\uFFFD\" is not a number");
    const BatchRun csv = Batch({"cases", "EXAMPLE.PCS", "-"}, list);
    EXPECT_EQ(csv.status, 3);
    EXPECT_NE(csv.out.find("\n2,K\xF6ln,7\xB0,-1,\"row 2, column river: \"\"7\xB0\"\" is not a number\","), std::string::npos);
}

}  // namespace
