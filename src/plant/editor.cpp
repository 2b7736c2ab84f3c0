// The describe/modify dialogue. Its questions, their default lines and its messages are shown the
// same way at the keyboard and while a plant file is read; the rules that take the answers are
// plant/design_rules.h, shared with the plant file reader.
#include "plant/editor.h"

#include "plant/answer.h"
#include "plant/design_field.h"
#include "plant/design_rules.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/format.h"
#include "shell/program_plant.h"
#include "text/text.h"

namespace brona::detail {

namespace {

constexpr char acceptThese[] = " enter blank to accept these";

void ShowDefaultLine()
{
    PutLine(session.defaultLine);
}

void ShowHeading()
{
    ClearScreen();
    PutText("describe/modify plant<");
    NewLine();
    PutText("You must hit ENTER after any numbers.<");
    PutText("Do NOT hit ENTER after single character input (e.g. M/N or Y/N).<");
    NewLine();
}

void ShowCountQuestion(int16_t count, const char* prompt)
{
    LineWriter(session.defaultLine, session.defaultComposed).Int(count, 1).Text(acceptThese).End();
    ShowDefaultLine();
    LineWriter prompting(session.lineBuffer);
    prompting.Text(prompt).Int(maxUnits, 1).Text(") ").End('_');
    PutLine(session.lineBuffer);
}

// A question with the values of p that it offers: its default line goes into the program's
// defaultLine, where a blank answer at the keyboard finds it.
void ShowQuestion(PlantQuestion question, int index, const PlantDesign& p)
{
    switch (question) {
    case PlantQuestion::title:
        LineWriter(session.defaultLine, session.defaultComposed).Field(p.title, titleLength);
        LineWriter(session.lineBuffer).Literal().Field(p.title, titleLength).End();  // a '_' or '<' in it shown as itself
        PutLine(session.lineBuffer);
        PutText("enter 60-character title (blank to accept)<");
        return;
    case PlantQuestion::unitCount:
        ShowCountQuestion(p.unitCount, "enter number of units (1-");
        return;
    case PlantQuestion::towerCount:
        ShowCountQuestion(p.towerCount, "enter number of cooling towers (0-");
        return;
    case PlantQuestion::draft:
        SetField(session.defaultLine, lineLength,
                 p.towers[index].draft == 'N' ? "Natural (enter blank to accept)<"
                                                  : "Mechanical (enter blank to accept)<");
        ShowDefaultLine();
        LineWriter(session.lineBuffer).Text("is tower ").Int(index + 1, 1).Text(" mechanical or natural draft?(M/N)").End('_');
        PutLine(session.lineBuffer);
        return;
    case PlantQuestion::connections: {
        LineWriter line(session.defaultLine, session.defaultComposed);
        for (int slot = 0; slot < maxUnits; ++slot) line.Int(p.towers[index].units[slot], 2);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        LineWriter(session.lineBuffer).Text("which unit(s) is(are) connected to tower ").Int(index + 1, 1).Text(" ").End('_');
        PutLine(session.lineBuffer);
        return;
    }
    case PlantQuestion::designValue: {
        const DesignField& field = designFields[index];
        LineWriter line(session.defaultLine, session.defaultComposed);
        for (int slot = 0; slot < maxUnits; ++slot) field.WriteSlot(line, field.Get(p, slot), field.editorWidth);
        line.Text(acceptThese).End();
        ShowDefaultLine();
        PutText(field.prompt);
        return;
    }
    }
}

// A refused answer: the tone for a count or a design value, and the message on a line of its own.
void ShowRefusal(PlantQuestion question, const std::string& message)
{
    switch (question) {
    case PlantQuestion::unitCount:
    case PlantQuestion::towerCount:
        ErrorTone();
        PutText(message + '<');
        return;
    case PlantQuestion::designValue:
        ErrorTone();
        LineWriter(session.lineBuffer).Text(message.c_str()).End();
        PutLine(session.lineBuffer);
        return;
    case PlantQuestion::title:
    case PlantQuestion::draft:
    case PlantQuestion::connections:
        PutText(message + '<');
        return;
    }
}

// Asks for the number of units or of towers until it is in range. Returns false when the dialogue
// must end: errorCode set, or the answer 0 units, which the caller tells apart by errorCode 0.
bool AskCount(PlantQuestion question)
{
    bool units = question == PlantQuestion::unitCount;
    for (;;) {
        ShowQuestion(question, 0, plant.design);
        ReadAnswer(1);
        if (plant.errorCode != 0) return false;
        int16_t& count = units ? plant.design.unitCount : plant.design.towerCount;
        switch (StoreCount(count, session.values[0], units ? 1 : 0, units)) {
        case CountAnswer::quit: return false;
        case CountAnswer::accepted: return true;
        case CountAnswer::refused: break;
        }
        ShowRefusal(question, units ? unitCountRefusal : towerCountRefusal);
    }
}

bool AskTowerKind(int t)
{
    TowerDesign& tower = plant.design.towers[t];
    for (;;) {
        OfferDraft(tower);
        ShowQuestion(PlantQuestion::draft, t, plant.design);
        int key = GetKeyEcho();
        NewLine();
        char answer;
        if (key == keyEnter || key == ' ')
            answer = session.defaultLine[0];
        else
            answer = key >= 0 && key <= 255 ? static_cast<char>(key) : '\0';
        if (StoreDraft(tower, answer)) return true;
        ShowRefusal(PlantQuestion::draft, draftRefusal);
    }
}

bool AskConnections(int t)
{
    for (;;) {
        ShowQuestion(PlantQuestion::connections, t, plant.design);
        ReadAnswer(plant.design.unitCount);
        if (plant.errorCode != 0) return false;
        const char* refusal = StoreConnections(plant.design, t, session.values);
        if (refusal == nullptr) return true;
        ShowRefusal(PlantQuestion::connections, refusal);
    }
}

// Asks one design value for its units or towers until every value is in range. Returns false when
// the dialogue must end (errorCode set).
bool AskDesignValue(int f)
{
    const DesignField& field = designFields[f];
    int count = field.OfTowers() ? plant.design.towerCount : plant.design.unitCount;
    for (;;) {
        ShowQuestion(PlantQuestion::designValue, f, plant.design);
        ReadAnswer(count);
        if (plant.errorCode != 0) return false;
        Range range{};
        int refused = StoreDesignValues(plant.design, field, session.values, count, range);
        if (refused < 0) return true;
        ShowRefusal(PlantQuestion::designValue, RangeMessage(field, refused, range));
    }
}

}  // namespace

void EditPlant()
{
    ShowHeading();

    // title: a blank title quits without a plant
    ShowQuestion(PlantQuestion::title, 0, plant.design);
    ReadAnswer(0);
    if (plant.errorCode != 0) return;
    MoveBytes(plant.design.title, session.lineBuffer, titleLength);
    if (TrimmedLength(plant.design.title, titleLength) == 0) {
        plant.design.unitCount = 0;
        return;
    }

    if (!AskCount(PlantQuestion::unitCount)) return;
    if (!AskCount(PlantQuestion::towerCount)) return;

    for (int u = 0; u < plant.design.unitCount; ++u) plant.design.units[u].towerLinks = 0;
    for (int t = 0; t < plant.design.towerCount; ++t) {
        if (!AskTowerKind(t)) return;
        if (!AskConnections(t)) return;
    }
    NewLine();

    for (int f = 0; f < unitFieldCount; ++f)
        if (!AskDesignValue(f)) return;
    if (plant.design.towerCount == 0) return;
    NewLine();
    for (int f = unitFieldCount; f < static_cast<int>(std::size(designFields)); ++f)
        if (!AskDesignValue(f)) return;
}

void EditorScreen::Begin()
{
    ShowHeading();
}

void EditorScreen::ValuesBegin(bool)
{
    NewLine();
}

void EditorScreen::Ask(PlantQuestion question, int index, const PlantDesign& p)
{
    ShowQuestion(question, index, p);
}

void EditorScreen::Answer(std::string_view line)
{
    // the line as read; the file's " <label" ends the echo at its marker
    NewLine();
    std::string echo(line);
    echo += '<';
    PutText(echo);
}

void EditorScreen::Refuse(PlantQuestion question, const std::string& message)
{
    ShowRefusal(question, message);
}

}  // namespace brona::detail
