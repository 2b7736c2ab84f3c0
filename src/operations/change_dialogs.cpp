// The four dialogs that change the operating state: loads and cleanliness, flows, tower settings
// and weather. Each asks for groups of values on one line, the current values offered as the
// answer to a blank reply, and stores every value that passes its range as soon as it is checked.
#include "operations/change_dialogs.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/operation_changes.h"
#include "text/current_values.h"
#include "plant/answer.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/format.h"

#include "shell/program_plant.h"
#include "text/text.h"

namespace brona::detail {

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
    LineWriter line(session.defaultLine, session.defaultComposed);
    group.compose(line);
    line.End();
    PutLine(session.defaultLine);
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

// A refusal's lines, each ended as a line of its own.
bool Refuse(const char* message)
{
    std::string_view rest(message);
    for (;;) {
        size_t end = rest.find('\n');
        PutText(std::string(rest.substr(0, end)) + "<");
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
}

// Stores values[0..count-1] into the units (or towers) in order; the first refusal is shown and
// ends the group, the values before it stay stored.
bool StoreEachUnit(const char* (*change)(const UnitDesign&, UnitOperation&, float))
{
    for (int i = 0; i < plant.design.unitCount; ++i)
        if (const char* message = change(plant.design.units[i], plant.operation.units[i], session.values[i]))
            return Refuse(message);
    return true;
}

bool StoreEachTower(const char* (*change)(TowerOperation&, float))
{
    for (int t = 0; t < plant.design.towerCount; ++t)
        if (const char* message = change(plant.operation.towers[t], session.values[t])) return Refuse(message);
    return true;
}

// Six slots of a fraction, whatever the number of units or towers.
void ComposeUnitFractions(LineWriter& line, float UnitOperation::*field)
{
    for (const UnitOperation& unit : plant.operation.units) WriteShown(line, ShownFraction(unit.*field));
}

void ComposeTowerFractions(LineWriter& line, float TowerOperation::*field)
{
    for (const TowerOperation& tower : plant.operation.towers) WriteShown(line, ShownFraction(tower.*field));
}

// Six slots of a flow.
void ComposeFlows(LineWriter& line, float UnitOperation::*field)
{
    for (const UnitOperation& unit : plant.operation.units) WriteShown(line, ShownFlow(unit.*field));
}

// --- loads and cleanliness

void ComposeLoads(LineWriter& line)
{
    for (int i = 0; i < plant.design.unitCount; ++i) {
        WriteShown(line, ShownLoad(plant.operation.units[i]));
        line.Blanks(1);
    }
    line.Text("current load/level");
}

bool StoreLoads()
{
    return StoreEachUnit(ChangeUnitLoad);
}

void ComposeCleanliness(LineWriter& line)
{
    ComposeUnitFractions(line, &UnitOperation::cleanliness);
    line.Text(" current cleanliness");
}

bool StoreCleanliness()
{
    return StoreEachUnit(ChangeUnitCleanliness);
}

// --- flows

void ComposeCondenserFlows(LineWriter& line)
{
    ComposeFlows(line, &UnitOperation::ccwFlow);
    line.Text(" current condenser flow");
}

bool StoreCondenserFlows()
{
    return StoreEachUnit(ChangeCondenserFlow);
}

void ComposeMakeupFlows(LineWriter& line)
{
    ComposeFlows(line, &UnitOperation::makeupFlow);
    line.Text(" current makeup flow");
}

bool StoreMakeupFlows()
{
    return StoreEachUnit(ChangeMakeupFlow);
}

// --- weather

void ComposeRiver(LineWriter& line)
{
    WriteShown(line, ShownRiver(plant.operation.riverTemp));
    line.Text(" current river temperature");
}

bool StoreRiver()
{
    const char* message = ChangeRiverTemp(plant.operation, session.values[0]);
    return message == nullptr || Refuse(message);
}

void ComposeAir(LineWriter& line)
{
    WriteShown(line, ShownDryBulb(plant.operation.dryBulb));
    WriteShown(line, ShownWetBulb(plant.operation.wetBulb));
    line.Text(" current Tdb,Twb");
}

bool StoreAir()
{
    const char* message = ChangeAirTemps(plant.operation, session.values[0], session.values[1]);
    return message == nullptr || Refuse(message);
}

}  // namespace

void ChangeLoadAndCleanliness()
{
    StartDialog("changing load and condenser cleanliness<");
    AskUntilAccepted({"enter load in [MW]   (e.g. 250, 700, 1200)<",
                      "or input power level (e.g. 0.1, 1.0, 1.2)<",
                      "for unit down enter 0 (zero)<"},
                     {plant.design.unitCount, promptValues, ComposeLoads, StoreLoads});
    NewLine();
    AskUntilAccepted({}, {plant.design.unitCount, promptValues, ComposeCleanliness, StoreCleanliness});
}

void ChangeFlows()
{
    bool towers = plant.design.towerCount != 0;
    StartDialog(towers ? "changing CCW and makeup flows<" : "changing CCW flow<");
    const ValueGroup makeup{plant.design.unitCount, promptValues, ComposeMakeupFlows, StoreMakeupFlows};
    for (;;) {
        AskUntilAccepted({}, {plant.design.unitCount, promptValues, ComposeCondenserFlows, StoreCondenserFlows});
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
    AskUntilAccepted({}, {plant.design.towerCount, promptValues,
                          [](LineWriter& line) {
                              ComposeTowerFractions(line, &TowerOperation::capability);
                              line.Text(" current capability");
                          },
                          [] { return StoreEachTower(ChangeTowerCapability); }});
    NewLine();
    AskUntilAccepted({"Split is meaningless unless you have more than one<",
                      "tower connected to the same unit.<",
                      "For an even split between parallel towers enter split=1.<"},
                     {plant.design.towerCount, promptValues,
                      [](LineWriter& line) {
                          ComposeTowerFractions(line, &TowerOperation::split);
                          line.Text(" current split");
                      },
                      [] { return StoreEachTower(ChangeTowerSplit); }});
    NewLine();
    AskUntilAccepted({"Bypass is the fraction of the tower flow that bypasses<",
                      "the tower. This is typically a de-icing procedure.<",
                      "For no bypass enter 0 (zero).<"},
                     {plant.design.towerCount, promptValues,
                      [](LineWriter& line) {
                          ComposeTowerFractions(line, &TowerOperation::bypass);
                          line.Text(" current bypass");
                      },
                      [] { return StoreEachTower(ChangeTowerBypass); }});
}

void ChangeWeather()
{
    bool towers = plant.design.towerCount != 0;
    StartDialog(towers ? "changing Triver, Tdb, and Twb<" : "changing Triver<");
    AskUntilAccepted({}, {1, promptOneValue, ComposeRiver, StoreRiver});
    if (!towers) return;
    NewLine();
    AskUntilAccepted({}, {2, promptTwoValues, ComposeAir, StoreAir});
}

}  // namespace brona::detail
