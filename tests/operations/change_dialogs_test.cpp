// The four operation change dialogs: ranges, what a refused reply leaves stored, restart points
// and the end of the console input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/change_dialogs.h"
#include "operations/operations_ui_plant.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/program_plant.h"

#include "support/session.h"

using namespace brona::detail;

namespace {

// Runs a dialog on these keys and checks that it consumed them all and left no error behind.
template <class Dialog>
void RunDialog(Dialog dialog, const std::string& keys)
{
    // The keys are added only now, so a test calls StartSession and MakePlant first. Too few keys
    // end the dialog with InputEnded and too many stay unread for the next check, so the keys of a
    // test also fix how many replies the dialog takes.
    Memory().AddKeys(keys);
    dialog();
    EXPECT_EQ(Memory().nextKey, Memory().keys.size()) << "keys left over";
    // Many tests send refused replies through here too, so a refusal has to be settled inside the
    // dialog and must not leave its mark in the error code.
    EXPECT_EQ(plant.errorCode, 0);
}

// A typed value is either a level from 0.1 to 1.2 or a load in whole MW, rounded before it is
// compared. With a maximum of 1200 the smallest load is 120, so 119.5 rounds to 120 and passes
// while 119.4 becomes 119 and is refused. With a maximum of 20 the tenth would be 2, so the floor
// of 3 applies: 2.5 rounds up to 3 and passes, 2.0 is refused.
TEST(ChangeLoad, LoadsLevelsAndDownAgainstTheMaximumLoad)
{
    // M / 10 is an integer division, and never below 3 MW
    struct {
        int maxLoad;
        const char* typed;
        bool accepted;
        // The values expected after the dialog has ended. An accepted load leaves the level at 0
        // and an accepted level leaves the load at 0. Refused rows have 0 in both because the
        // extra reply takes the unit down.
        int load;
        float level;
    } cases[] = {
        {2500, "250", true, 250, 0.0f},    {2500, "249", false, 0, 0.0f},
        {2500, "2500", true, 2500, 0.0f},  {2500, "2501", false, 0, 0.0f},
        {2500, "249.5", true, 250, 0.0f},  {1200, "119.5", true, 120, 0.0f},
        {1200, "119.4", false, 0, 0.0f},   {20, "3", true, 3, 0.0f},
        {20, "2.5", true, 3, 0.0f},        {20, "20", true, 20, 0.0f},
        {20, "21", false, 0, 0.0f},        {20, "2.0", false, 0, 0.0f},
        {1200, "1.2", true, 0, 1.2f},      {1200, "1.25", false, 0, 0.0f},
        {1200, "0.1", true, 0, 0.1f},      {1200, "0.09", false, 0, 0.0f},
        {1200, "0", true, 0, 0.0f},        {1200, "-5", false, 0, 0.0f},
        {1200, "99999999", false, 0, 0.0f}, {1200, "1e30", false, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with maximum " + std::to_string(c.maxLoad));
        // A new session for each row, because the transcript is searched for the refusal message
        // and one left by an earlier row would be counted again.
        StartSession();
        MakePlant(1, {{1}});
        plant.design.units[0].maxLoad = static_cast<int16_t>(c.maxLoad);
        // a refused load is followed by 0 (unit down); the cleanliness is kept
        RunDialog(ChangeLoadAndCleanliness, std::string(c.typed) + "\n" + (c.accepted ? "" : "0\n") + "\n");
        EXPECT_EQ(Count(Memory().transcript, "load outside allowable range") > 0, !c.accepted);
        EXPECT_EQ(plant.operation.units[0].load, c.load);
        EXPECT_EQ(plant.operation.units[0].level, c.level);
    }
}

// Units without a typed value are read as 0, which means down; they do not keep their old load.
// Only a wholly blank reply retains the stored values.
TEST(ChangeLoad, OneValueForThreeUnitsTakesTheOthersDown)
{
    StartSession();
    MakePlant(3, {{1, 2}});
    // The second, blank line answers the cleanliness prompt that follows the load.
    RunDialog(ChangeLoadAndCleanliness, "500\n\n");
    EXPECT_EQ(plant.operation.units[0].load, 500);
    for (int i : {1, 2}) {
        EXPECT_EQ(plant.operation.units[i].load, 0);
        EXPECT_EQ(plant.operation.units[i].level, 0.0f);
    }
}

TEST(ChangeLoad, ValuesBeforeARefusedOneStayStoredAndTheDefaultLineShowsThem)
{
    StartSession();
    MakePlant(3, {{1, 2}});
    // A unit run at a level has load 0. The default line then shows the level with three decimals,
    // 0.800, among the whole loads of the other units.
    plant.operation.units[2].level = 0.8f;
    plant.operation.units[2].load = 0;
    // The values are checked and stored from left to right: 500 goes in, 2.0 is too high for a
    // level and too low for a load, and 700 is not looked at. The first blank line accepts the new
    // default line, the second one the cleanliness.
    RunDialog(ChangeLoadAndCleanliness, "500 2.0 700\n\n\n");
    EXPECT_EQ(plant.operation.units[0].load, 500);
    EXPECT_EQ(plant.operation.units[1].load, 1000);   // refused: the blank reply kept the old value
    EXPECT_EQ(plant.operation.units[2].level, 0.8f);  // never reached
    EXPECT_EQ(plant.operation.units[2].load, 0);
    const std::string& t = Memory().transcript;
    // The first default line shows the state before the reply, the next one the 500 already
    // stored. The transcript is searched because it keeps what was shown over the whole dialog.
    EXPECT_NE(t.find(" 1000  1000 0.800 current load/level"), std::string::npos);
    EXPECT_NE(t.find("  500  1000 0.800 current load/level"), std::string::npos);
}

TEST(ChangeLoad, ScreenTextsInOrder)
{
    StartSession();
    MakePlant(2, {{1, 2}});
    plant.operation.units[1].cleanliness = 0.857f;
    RunDialog(ChangeLoadAndCleanliness, "\n\n");
    // The load line has an entry for each of the two units, while the cleanliness line fills six
    // columns and shows 0.00 for units the plant does not have.
    const std::vector<std::string> expected = {
        "changing load and condenser cleanliness",
        "you must hit ENTER after number(s)",
        "",
        "enter load in [MW]   (e.g. 250, 700, 1200)",
        "or input power level (e.g. 0.1, 1.0, 1.2)",
        "for unit down enter 0 (zero)",
        " 1000  1000 current load/level",
        "enter new value(s) or blank to retain",
        "",
        " 0.85 0.86 0.00 0.00 0.00 0.00 current cleanliness",
        "enter new value(s) or blank to retain",
    };
    EXPECT_EQ(ui_test::ScreenLines(11), expected);
    // a blank reply is the default line read back: 0.857 becomes the 0.86 it showed
    EXPECT_FLOAT_EQ(plant.operation.units[1].cleanliness, 0.86f);
    EXPECT_EQ(plant.operation.units[0].load, 1000);
}

// Both ends of the range are allowed: 0.50 and 0.99 are stored, 0.995 and 0.49 are refused. One
// value out of range is enough to have the whole line asked again.
TEST(ChangeCleanliness, RangeAndAnUnreadableReplyAskAgain)
{
    StartSession();
    MakePlant(2, {{1, 2}});
    // refused, then a line that is not numbers, then good
    RunDialog(ChangeLoadAndCleanliness, "\n0.9 0.995\nabc\n0.50 0.99\n");
    EXPECT_EQ(Count(ScreenText(), "cleanliness must be between .50 and .99"), 1);
    EXPECT_EQ(plant.operation.units[0].cleanliness, 0.50f);
    EXPECT_EQ(plant.operation.units[1].cleanliness, 0.99f);
    // the unreadable reply gave no message, just the line and the prompt again
    EXPECT_EQ(Count(ScreenText(), " current cleanliness"), 3);
    EXPECT_EQ(Count(ScreenText(), "cleanliness must be"), 1);

    StartSession();
    MakePlant(1, {{1}});
    RunDialog(ChangeLoadAndCleanliness, "\n0.49\n0.75\n");
    EXPECT_EQ(plant.operation.units[0].cleanliness, 0.75f);
}

// The limits 1000 and 1000000 are themselves allowed, and one gpm beyond either is refused. A zero
// passes only when the unit's load is 0, and being down does not let a negative flow through.
TEST(ChangeFlows, CondenserFlowRangeAndZeroOnlyForAUnitThatIsDown)
{
    struct {
        const char* typed;
        bool unitDown;
        bool accepted;
    } cases[] = {
        {"999", false, false},  {"1000", false, true},  {"1000000", false, true},
        {"1000001", false, false}, {"0", false, false}, {"0", true, true}, {"-1000", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StartSession();
        // Without towers the dialog does not ask for the makeup, so one good reply ends it and a
        // refused one needs just the 500000 after it.
        MakePlant(1, {});
        if (c.unitDown) plant.operation.units[0].load = 0;
        RunDialog(ChangeFlows, std::string(c.typed) + "\n" + (c.accepted ? "" : "500000\n"));
        EXPECT_EQ(Count(Memory().transcript, "Qcond must be between 1000 and 1000000 gpm") > 0, !c.accepted);
        float expected = c.accepted ? std::stof(c.typed) : 500000.0f;
        EXPECT_EQ(plant.operation.units[0].ccwFlow, expected);
        EXPECT_EQ(plant.operation.units[0].makeupFlow, expected);  // once-through: all from the river
    }
}

TEST(ChangeFlows, WithoutTowersOnlyTheCondenserFlowIsAsked)
{
    StartSession();
    MakePlant(2, {});
    // One line of keys is enough here; a makeup prompt would find no keys and throw. The fraction
    // in 300000.4 is kept, both in the stored flow and in the makeup copied from it.
    RunDialog(ChangeFlows, "300000.4 400000\n");
    EXPECT_EQ(ScreenLine(1), "changing CCW flow");
    EXPECT_EQ(ScreenLine(4), "  500000  500000       0       0       0       0 current condenser flow");
    EXPECT_EQ(FindOnScreen("makeup"), 0);
    EXPECT_FLOAT_EQ(plant.operation.units[0].makeupFlow, 300000.4f);
    EXPECT_EQ(plant.operation.units[1].makeupFlow, 400000.0f);
}

// The condenser flows are stored first and the makeup is fitted to them before its own default
// line is shown. Unit 1 has its makeup cut to the new flow of 20000 and then set to the typed
// 1000. Unit 3 takes its condenser flow of 400000 as makeup, whatever is typed for it.
TEST(ChangeFlows, MakeupFollowsTheCondenserFlowAndOnceThroughUnitsIgnoreTheirTypedValue)
{
    StartSession();
    MakePlant(3, {{1, 2}});  // units 1 and 2 on the tower, unit 3 once-through
    // Unit 2 has to be down, or the 0 typed as its condenser flow would be refused.
    plant.operation.units[1].load = 0;  // unit 2 down
    RunDialog(ChangeFlows, "20000 0 400000\n1000 0 5\n");
    const UnitOperation* u = plant.operation.units;
    EXPECT_EQ(u[0].ccwFlow, 20000.0f);
    EXPECT_EQ(u[0].makeupFlow, 1000.0f);
    EXPECT_EQ(u[1].ccwFlow, 0.0f);
    EXPECT_EQ(u[1].makeupFlow, 0.0f);
    EXPECT_EQ(u[2].ccwFlow, 400000.0f);
    EXPECT_EQ(u[2].makeupFlow, 400000.0f);
    const std::vector<std::string> expected = {
        "changing CCW and makeup flows",
        "you must hit ENTER after number(s)",
        "",
        "  500000  500000  500000       0       0       0 current condenser flow",
        "enter new value(s) or blank to retain 20000 0 400000",
        "",
        "for \"once-through cooling\" set Qmakeup=Qcond",
        "for \"recirculation cooling\" set makeup to some small fraction of the CCW flow",
        "you can specify anything in between",
        // the lowered makeup of unit 1 (25000 -> 20000) shows in the default
        "   20000       0  400000       0       0       0 current makeup flow",
        "enter new value(s) or blank to retain 1000 0 5",
    };
    // The screen holds the typed replies as well, so the expected prompt lines end in the keys
    // sent above.
    EXPECT_EQ(ui_test::ScreenLines(11), expected);
}

TEST(ChangeFlows, MakeupAboveTheCondenserFlowGoesBackToTheCondenserFlow)
{
    StartSession();
    MakePlant(1, {{1}});
    // The blank line keeps 500000 gpm, so a makeup of 500001 is one too many. The dialog then goes
    // back to the condenser flow, takes 400000, and the last blank line keeps the makeup.
    RunDialog(ChangeFlows, "\n500001\n400000\n\n");
    EXPECT_EQ(plant.operation.units[0].ccwFlow, 400000.0f);
    // Still the value from before the dialog: had the refused 500001 been stored, it could not
    // have come back as 25000.
    EXPECT_EQ(plant.operation.units[0].makeupFlow, 25000.0f);
    std::string screenText = ScreenText();
    size_t message = screenText.find("makeup flow must be between 0 and Qcond");
    ASSERT_NE(message, std::string::npos);
    // The flow line must follow the message directly. Its text starts after six columns of eight
    // characters, that is 48 characters after the line end of the message.
    EXPECT_EQ(screenText.find(" current condenser flow", message),
              screenText.find("\n", message) + 1 + 8 * 6);
    EXPECT_EQ(Count(screenText, " current condenser flow"), 2);
}

// An unreadable makeup is treated differently from one out of range: the condenser flow is not
// asked again, and the help lines and the makeup prompt are repeated without a message.
TEST(ChangeFlows, AnUnreadableMakeupReplyAsksForTheMakeupAgain)
{
    StartSession();
    MakePlant(1, {{1}});
    RunDialog(ChangeFlows, "\nzz\n\n");
    std::string screenText = ScreenText();
    EXPECT_EQ(Count(screenText, " current condenser flow"), 1);
    EXPECT_EQ(Count(screenText, "you can specify anything in between"), 2);
    EXPECT_EQ(Count(screenText, "must be"), 0);
}

// Each refusal repeats its own entry and does not go back to the capability. Capability takes two
// replies, split and bypass three each, with a value beyond one end of the range and then beyond
// the other before the good line, which sits on both limits.
TEST(ChangeTowers, RangesAndRestartPoints)
{
    StartSession();
    MakePlant(1, {{1}, {1}});
    RunDialog(ChangeTowerSettings,
        "0.49 1\n0.5 1.5\n"       // capability
        "0.09 1\n1 1.01\n0.1 1\n"  // split
        "-0.01 0\n0 1.01\n0 1\n"); // bypass
    const TowerOperation* t = plant.operation.towers;
    EXPECT_EQ(t[0].capability, 0.5f);
    EXPECT_EQ(t[1].capability, 1.5f);
    EXPECT_EQ(t[0].split, 0.1f);
    EXPECT_EQ(t[1].split, 1.0f);
    EXPECT_EQ(t[0].bypass, 0.0f);
    EXPECT_EQ(t[1].bypass, 1.0f);
    const std::string& shown = Memory().transcript;
    EXPECT_GT(Count(shown, "capability must be between .5 and 1.5"), 0);
    EXPECT_GT(Count(shown, "split must be between 0.1 and 1.0"), 0);
    EXPECT_GT(Count(shown, "bypass fraction must be between 0 and 1"), 0);
    // the help lines come again with every repeated split or bypass entry
    std::string screenText = ScreenText();
    // Two refused replies and the accepted one make three showings.
    EXPECT_EQ(Count(screenText, "Bypass is the fraction of the tower flow that bypasses"), 3);
    EXPECT_EQ(Count(screenText, " current bypass"), 3);
}

TEST(ChangeTowers, ScreenTexts)
{
    StartSession();
    MakePlant(1, {{1}});
    RunDialog(ChangeTowerSettings, "\n\n\n");
    const std::vector<std::string> expected = {
        "changing tower capability, split, and bypass",
        "you must hit ENTER after number(s)",
        "",
        " 1.00 0.00 0.00 0.00 0.00 0.00 current capability",
        "enter new value(s) or blank to retain",
        "",
        "Split is meaningless unless you have more than one",
        "tower connected to the same unit.",
        "For an even split between parallel towers enter split=1.",
        " 1.00 0.00 0.00 0.00 0.00 0.00 current split",
        "enter new value(s) or blank to retain",
        "",
        "Bypass is the fraction of the tower flow that bypasses",
        "the tower. This is typically a de-icing procedure.",
        "For no bypass enter 0 (zero).",
        " 0.00 0.00 0.00 0.00 0.00 0.00 current bypass",
        "enter new value(s) or blank to retain",
    };
    EXPECT_EQ(ui_test::ScreenLines(17), expected);
}

TEST(ChangeWeather, RiverRangeAndTheAirTogether)
{
    StartSession();
    MakePlant(1, {{1}});
    // 31 and 121 lie just outside the river range, 32 is its lower limit. The pair 80 80 shows
    // that the wet bulb may equal the dry bulb.
    RunDialog(ChangeWeather, "31\n121\n32\n80 80\n");
    EXPECT_EQ(Count(ScreenText(), "Triver must be between 32 and 120"), 2);
    EXPECT_EQ(plant.operation.riverTemp, 32.0f);
    EXPECT_EQ(plant.operation.dryBulb, 80.0f);
    EXPECT_EQ(plant.operation.wetBulb, 80.0f);
    const std::vector<std::string> start = {
        "changing Triver, Tdb, and Twb",
        "you must hit ENTER after number(s)",
        "",
        " 70.0 current river temperature",
        "enter new value or blank to retain 31",
    };
    // Five lines reach as far as the first refused reply, 31.
    EXPECT_EQ(ui_test::ScreenLines(5), start);
    EXPECT_NE(ScreenText().find("\n 60.0  50.0 current Tdb,Twb\nenter new values or blank to retain 80 80"),
              std::string::npos);
}

// The two air temperatures are stored together or not at all, unlike the loads, where values
// before a refused one stay. In 80 81 the 80 is a good dry bulb on its own, yet 60 is kept.
TEST(ChangeWeather, ARefusedAirShowsBothRulesAndStoresNeither)
{
    // In turn: wet bulb above dry bulb, dry bulb too high, wet bulb too low, dry bulb too low.
    for (const char* typed : {"80 81", "141 50", "80 4.9", "4 4"}) {
        SCOPED_TRACE(typed);
        StartSession();
        MakePlant(1, {{1}});
        RunDialog(ChangeWeather, std::string("120\n") + typed + "\n\n");
        EXPECT_EQ(plant.operation.riverTemp, 120.0f);
        EXPECT_EQ(plant.operation.dryBulb, 60.0f);
        EXPECT_EQ(plant.operation.wetBulb, 50.0f);
        std::string screenText = ScreenText();
        EXPECT_NE(screenText.find("Tdb must be between 5 and 140\nTwb must be between 5 and Tdb\n"
                                  " 60.0  50.0 current Tdb,Twb"),
                  std::string::npos);
    }
}

TEST(ChangeWeather, WithoutTowersOnlyTheRiver)
{
    StartSession();
    MakePlant(1, {});
    // A value MakePlant does not set, so that a change to the unasked air would show.
    plant.operation.dryBulb = 12.0f;
    RunDialog(ChangeWeather, "99.5\n");
    EXPECT_EQ(ScreenLine(1), "changing Triver");
    EXPECT_EQ(plant.operation.riverTemp, 99.5f);
    EXPECT_EQ(plant.operation.dryBulb, 12.0f);
}

// The keys go in through StartSession because RunDialog expects the dialog to return. The four
// strings run out at the river prompt, at the air prompt, at the repeated river prompt and at the
// repeated air prompt.
TEST(ChangeDialogs, TheEndOfTheConsoleInputEndsTheRunInsteadOfAskingForever)
{
    // keys run out in the middle of a dialog, after a good reply and after an unreadable one
    for (const char* keys : {"", "50\n", "zz\n", "\nabc\n"}) {
        SCOPED_TRACE(keys);
        StartSession(keys);
        MakePlant(1, {{1}});
        EXPECT_THROW(ChangeWeather(), InputEnded);
    }
    // The one blank line answers the load, so the keys run out at the cleanliness.
    StartSession("\n");
    MakePlant(1, {{1}});
    EXPECT_THROW(ChangeLoadAndCleanliness(), InputEnded);
    // The tower matters here: it makes the dialog go on to the makeup prompt, where the keys run
    // out.
    StartSession("\n");
    MakePlant(1, {{1}});
    EXPECT_THROW(ChangeFlows(), InputEnded);
    // Two blank lines pass capability and split; the keys run out at the bypass.
    StartSession("\n\n");
    MakePlant(1, {{1}});
    EXPECT_THROW(ChangeTowerSettings(), InputEnded);
}

}  // namespace
