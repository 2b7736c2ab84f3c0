// The four dialogs that change the operating state: loads and cleanliness, flows, tower settings
// and weather. Each asks for groups of values on one line, the current values offered as the
// answer to a blank reply, and stores every value that passes its range as soon as it is checked.
#include "operations/change_dialogs.h"

#include <algorithm>
#include <initializer_list>

#include "plant/editor.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/format.h"

#include "shell/text.h"

namespace {

enum class Reply { accepted, unreadable, refused };

// One group of values asked on one line: count values (units, towers, 1 or 2), the prompt, the
// current values composed into defaultLine, and the check that stores values[0..count-1] in order,
// showing the group's message and answering false at the first value out of range.
struct ValueGroup {
    int count;
    const char* prompt;
    void (*compose)(LineWriter& line);
    bool (*store)();
};

constexpr char promptValues[] = "enter new value(s) or blank to retain _";
constexpr char promptOneValue[] = "enter new value or blank to retain _";
constexpr char promptTwoValues[] = "enter new values or blank to retain _";

// The one value entry of every dialog. A reply that cannot be read as numbers answers unreadable;
// the caller repeats from its restart point. ReadConsoleLine fails only when the console input
// has ended, and every later read would fail too, so that ends the run as a key read there does.
Reply EnterValues(const ValueGroup& group)
{
    plant.errorCode = 0;
    LineWriter line(plant.defaultLine);
    group.compose(line);
    line.End();
    PutLine(plant.defaultLine);
    PutText(group.prompt);
    ReadAnswer(group.count);
    if (plant.errorCode != 0) {
        if (ConsoleInputEnded()) throw InputEnded{};
        return Reply::unreadable;
    }
    return group.store() ? Reply::accepted : Reply::refused;
}

void ShowLines(std::initializer_list<const char*> lines)
{
    for (const char* text : lines) PutText(text);
}

// Asks until the group is accepted; every repetition starts again at the help lines.
void AskUntilAccepted(std::initializer_list<const char*> help, const ValueGroup& group)
{
    do ShowLines(help);
    while (EnterValues(group) != Reply::accepted);
}

void StartDialog(const char* title)
{
    ClearScreen();
    PutText(title);
    PutText("you must hit ENTER after number(s)<");
    PutText("<");
}

bool UnitIsDown(const Unit& unit)
{
    return unit.load == 0 && unit.level == 0.0f;
}

// Six slots of a fraction with 2 decimals in 5 columns, whatever the number of units or towers.
void ComposeUnitFractions(LineWriter& line, float Unit::*field)
{
    for (const Unit& unit : plant.unitTable) line.Real(unit.*field, 5, 2);
}

void ComposeTowerFractions(LineWriter& line, float Tower::*field)
{
    for (const Tower& tower : plant.towerTable) line.Real(tower.*field, 5, 2);
}

bool StoreTowerFractions(float Tower::*field, float least, float most, const char* message)
{
    for (int t = 0; t < plant.towerCount; ++t) {
        float x = plant.values[t];
        if (!(x >= least && x <= most)) {
            PutText(message);
            return false;
        }
        plant.towerTable[t].*field = x;
    }
    return true;
}

// Six slots of a flow as whole gpm in 8 columns.
void ComposeFlows(LineWriter& line, float Unit::*field)
{
    for (const Unit& unit : plant.unitTable) line.Int(RoundUp(unit.*field), 8);
}

// --- loads and cleanliness

constexpr float leastLevel = 0.1f;  // fraction of design load
constexpr float mostLevel = 1.2f;
constexpr int leastLoad = 3;        // MW, whatever the maximum load

// A unit's field is its level when it runs at one, otherwise its load in MW.
void ComposeLoads(LineWriter& line)
{
    for (int i = 0; i < plant.unitCount; ++i) {
        const Unit& unit = plant.unitTable[i];
        if (unit.level == 0.0f)
            line.Int(unit.load, 5);
        else
            line.Real(unit.level, 5, 3);
        line.Blanks(1);
    }
    line.Text("current load/level");
}

// 0 takes the unit down; 0.1 to 1.2 is a power level; anything else is a load in MW.
bool StoreLoads()
{
    for (int i = 0; i < plant.unitCount; ++i) {
        Unit& unit = plant.unitTable[i];
        float v = plant.values[i];
        if (v == 0.0f) {
            unit.load = 0;
            unit.level = 0.0f;
            continue;
        }
        if (v >= leastLevel && v <= mostLevel) {
            unit.level = v;
            unit.load = 0;
            continue;
        }
        // a huge typed load saturates and is refused below
        int16_t load = SaturateInt16(RoundHalfAway(v));
        int least = std::max(leastLoad, unit.maxLoad / 10);
        if (load < least || load > unit.maxLoad) {
            PutText("load outside allowable range<");
            return false;
        }
        unit.load = load;
        unit.level = 0.0f;
    }
    return true;
}

void ComposeCleanliness(LineWriter& line)
{
    ComposeUnitFractions(line, &Unit::cleanliness);
    line.Text(" current cleanliness");
}

bool StoreCleanliness()
{
    for (int i = 0; i < plant.unitCount; ++i) {
        float x = plant.values[i];
        if (!(x >= 0.50f && x <= 0.99f)) {
            PutText("cleanliness must be between .50 and .99<");
            return false;
        }
        plant.unitTable[i].cleanliness = x;
    }
    return true;
}

// --- flows

constexpr float leastCondenserFlow = 1000.0f;    // gpm
constexpr float mostCondenserFlow = 1000000.0f;  // gpm

void ComposeCondenserFlows(LineWriter& line)
{
    ComposeFlows(line, &Unit::ccwFlow);
    line.Text(" current condenser flow");
}

// A down unit may have no flow. The makeup never exceeds the condenser flow, and a once-through
// unit takes its whole flow from the river.
bool StoreCondenserFlows()
{
    for (int i = 0; i < plant.unitCount; ++i) {
        Unit& unit = plant.unitTable[i];
        float q = plant.values[i];
        bool inRange = q >= leastCondenserFlow && q <= mostCondenserFlow;
        if (!inRange && !(q == 0.0f && UnitIsDown(unit))) {
            PutText("Qcond must be between 1000 and 1000000 gpm<");
            return false;
        }
        unit.ccwFlow = q;
        unit.makeupFlow = std::min(unit.makeupFlow, q);
        if (unit.towerLinks == 0) unit.makeupFlow = unit.ccwFlow;
    }
    return true;
}

void ComposeMakeupFlows(LineWriter& line)
{
    ComposeFlows(line, &Unit::makeupFlow);
    line.Text(" current makeup flow");
}

// Once-through units are skipped: their makeup stays equal to their condenser flow.
bool StoreMakeupFlows()
{
    for (int i = 0; i < plant.unitCount; ++i) {
        Unit& unit = plant.unitTable[i];
        if (unit.towerLinks == 0) continue;
        float m = plant.values[i];
        if (!(m >= 0.0f && m <= unit.ccwFlow)) {
            PutText("makeup flow must be between 0 and Qcond<");
            return false;
        }
        unit.makeupFlow = m;
    }
    return true;
}

// --- weather

void ComposeRiver(LineWriter& line)
{
    line.Real(plant.riverTemp, 5, 1).Text(" current river temperature");
}

bool StoreRiver()
{
    float t = plant.values[0];
    if (!(t >= 32.0f && t <= 120.0f)) {
        PutText("Triver must be between 32 and 120<");
        return false;
    }
    plant.riverTemp = t;
    return true;
}

void ComposeAir(LineWriter& line)
{
    line.Real(plant.dryBulb, 5, 1).Real(plant.wetBulb, 6, 1).Text(" current Tdb,Twb");
}

// The two are stored together or not at all, and both rules are shown whichever failed.
bool StoreAir()
{
    float dryBulb = plant.values[0];
    float wetBulb = plant.values[1];
    if (dryBulb >= 5.0f && dryBulb <= 140.0f && wetBulb >= 5.0f && wetBulb <= dryBulb) {
        plant.dryBulb = dryBulb;
        plant.wetBulb = wetBulb;
        return true;
    }
    PutText("Tdb must be between 5 and 140<");
    PutText("Twb must be between 5 and Tdb<");
    return false;
}

}  // namespace

void ChangeLoadAndCleanliness()
{
    StartDialog("changing load and condenser cleanliness<");
    AskUntilAccepted({"enter load in [MW]   (e.g. 250, 700, 1200)<",
                      "or input power level (e.g. 0.1, 1.0, 1.2)<",
                      "for unit down enter 0 (zero)<"},
                     {plant.unitCount, promptValues, ComposeLoads, StoreLoads});
    NewLine();
    AskUntilAccepted({}, {plant.unitCount, promptValues, ComposeCleanliness, StoreCleanliness});
}

void ChangeFlows()
{
    bool towers = plant.towerCount != 0;
    StartDialog(towers ? "changing CCW and makeup flows<" : "changing CCW flow<");
    const ValueGroup makeup{plant.unitCount, promptValues, ComposeMakeupFlows, StoreMakeupFlows};
    for (;;) {
        AskUntilAccepted({}, {plant.unitCount, promptValues, ComposeCondenserFlows, StoreCondenserFlows});
        if (!towers) return;
        NewLine();
        // an unreadable reply asks for the makeup again; one out of range goes back to the condenser flow
        Reply reply;
        do {
            ShowLines({"for \"once-through cooling\" set Qmakeup=Qcond<",
                       "for \"recirculation cooling\" set makeup to some small fraction of the CCW flow<",
                       "you can specify anything in between<"});
            reply = EnterValues(makeup);
        } while (reply == Reply::unreadable);
        if (reply == Reply::accepted) return;
    }
}

void ChangeTowerSettings()
{
    StartDialog("changing tower capability, split, and bypass<");
    AskUntilAccepted({}, {plant.towerCount, promptValues,
                          [](LineWriter& line) {
                              ComposeTowerFractions(line, &Tower::capability);
                              line.Text(" current capability");
                          },
                          [] {
                              return StoreTowerFractions(&Tower::capability, 0.5f, 1.5f,
                                                         "capability must be between .5 and 1.5<");
                          }});
    NewLine();
    AskUntilAccepted({"Split is meaningless unless you have more than one<",
                      "tower connected to the same unit.<",
                      "For an even split between parallel towers enter split=1.<"},
                     {plant.towerCount, promptValues,
                      [](LineWriter& line) {
                          ComposeTowerFractions(line, &Tower::split);
                          line.Text(" current split");
                      },
                      [] {
                          return StoreTowerFractions(&Tower::split, 0.1f, 1.0f,
                                                     "split must be between 0.1 and 1.0<");
                      }});
    NewLine();
    AskUntilAccepted({"Bypass is the fraction of the tower flow that bypasses<",
                      "the tower. This is typically a de-icing procedure.<",
                      "For no bypass enter 0 (zero).<"},
                     {plant.towerCount, promptValues,
                      [](LineWriter& line) {
                          ComposeTowerFractions(line, &Tower::bypass);
                          line.Text(" current bypass");
                      },
                      [] {
                          return StoreTowerFractions(&Tower::bypass, 0.0f, 1.0f,
                                                     "bypass fraction must be between 0 and 1<");
                      }});
}

void ChangeWeather()
{
    bool towers = plant.towerCount != 0;
    StartDialog(towers ? "changing Triver, Tdb, and Twb<" : "changing Triver<");
    AskUntilAccepted({}, {1, promptOneValue, ComposeRiver, StoreRiver});
    if (!towers) return;
    NewLine();
    AskUntilAccepted({}, {2, promptTwoValues, ComposeAir, StoreAir});
}
