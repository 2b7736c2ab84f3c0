// The plant file dialogue: the list of plant files with their titles, the choice by number or by
// name, and the outcome of reading, describing and saving a plant.
#include "plant/file_dialogue.h"

#include <algorithm>

#include "plant/editor.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_io.h"
#include "model/error_codes.h"
#include "shell/console.h"
#include "text/format.h"
#include "text/numbers.h"
#include "text/text.h"

namespace brona::detail {

namespace {

constexpr int answerLength = 8;   // a typed name or list position
constexpr int extensionRoom = 9;  // ".PCS" goes at a '.' or blank among the first 9 characters

char dialogueName[fileNameLength];  // the dialogue's own name field, blank-filled

const char* const reservedNames[] = {"NUL", "CON", "PRN", "PRF", "LPT1", "LPT2", "COM1", "COM2", "BRONA"};

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The 60-character title of a listed file: its first line, or the warning when it cannot be read.
void ReadListedTitle(const char* name, char* title)
{
    SetField(title, titleLength, "WARNING: unable to access this file!");
    if (OpenPlantFile(name, -1) == 0) {
        bool endOfFile = false;
        int stored = 0;
        char line[titleLength];
        int status = ReadPlantLineStart(line, titleLength, endOfFile, stored);
        if (status == 0) {
            // a first line cut short by the end of the file shows what it holds
            if (endOfFile) FillBytes(line + stored, titleLength - stored, ' ');
            MoveBytes(title, line, titleLength);
        }
    }
    ClosePlantFile();
}

bool IsReserved(const char* name)
{
    for (const char* reserved : reservedNames)
        if (FieldIs(name, fileNameLength, reserved)) return true;
    return false;
}

// Checks a typed answer as a name; puts it into the name field. Returns the message of a refusal,
// or nullptr. The whole answer field is checked, not only its trimmed length: a NUL key behind the
// name (trimmed like a blank) would otherwise end the path there and name a file without ".PCS".
const char* TakeTypedName(const char* answer)
{
    FillBytes(dialogueName, fileNameLength, ' ');
    MoveBytes(dialogueName, answer, answerLength);
    if (!IsLetter(dialogueName[0])) return "illegal file name (try ? for help)<";
    for (int i = 1; i < answerLength; ++i) {
        char c = dialogueName[i];
        if (!IsLetter(c) && !IsDigit(c) && c != ' ') return "illegal file name (try ? for help)<";
    }
    if (IsReserved(dialogueName)) return "reserved file name (try ? for help)<";
    return nullptr;
}

// ".PCS" at the first '.' among the first 9 characters, else at the first blank. False when neither.
bool PutExtension()
{
    int p = IndexOf('.', dialogueName, extensionRoom);
    if (p == 0) p = IndexOf(' ', dialogueName, extensionRoom);
    if (p == 0) return false;
    MoveBytes(dialogueName + p - 1, ".PCS", 4);
    return true;
}

void ShowNoFilesAdvice()
{
    PutText("There  are  no  PCS  files in the current directory on the default drive. Either<");
    PutText("they are missing or you do not have the program and PCS files  together  in  the<");
    PutText("same place. I suggest that you exit BRONA and look for them, then set your drive<");
    PutText("(ie. C:) and directory (ie. CD\\THISPATH) from DOS.<");
    NewLine();
    WaitToContinue();
}

// Asks a Y/N question until it is answered with Y or N; returns true for Y.
bool AskYesNo(const char* prompt)
{
    for (;;) {
        PutText(prompt);
        int key = GetKeyEcho();
        if (key == 'Y') return true;
        if (key == 'N') return false;
        ErrorTone();
        ClearLine();
    }
}

enum class Choice { Chosen, AskAgain, ListAgain, Quit };

// One answer of the dialogue: the prompt, the answer, and what it leads to.
Choice TakeAnswer(FilePurpose purpose, int fileCount)
{
    NewLine();
    PutText(purpose == FilePurpose::Reading
                ? "select one of the above (name or number) or blank to quit _"
                : "select one of the above (name or number), a new file, or blank to quit _");
    char* answer = session.lineBuffer;
    if (ReadLine(answer, answerLength) != 0) return Choice::Quit;
    UpperCase(answer, answerLength);
    int length = TrimmedLength(answer, answerLength);
    if (length == 0) return Choice::Quit;
    if (length == 1 && answer[0] == '?') {
        NewLine();
        return Choice::ListAgain;
    }

    bool number = true;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(answer[i]) && answer[i] != ' ') number = false;
    if (number) {
        // a position in the list; digits and blanks always parse
        int16_t position = 0;
        int16_t wanted = 1;
        int16_t error = 0;
        ParseNumbers(answer, length, position, session.values, wanted, error);
        int32_t k = RoundHalfAway(session.values[0]);
        if (error != 0 || k < 1 || k > fileCount) {
            PutText("there is no such file (try ? for help)<");
            return Choice::AskAgain;
        }
        int found = static_cast<int>(k);
        ListPlantFiles(found);
        if (TrimmedLength(dialogueName, fileNameLength) == 0) {
            PutText("unable to find file (try ? for help)<");
            return Choice::AskAgain;
        }
    } else if (const char* refusal = TakeTypedName(answer)) {
        PutText(refusal);
        return Choice::AskAgain;
    }

    if (!PutExtension()) {
        PutText("illegal file name (try ? for help)<");
        return Choice::AskAgain;
    }

    if (purpose == FilePurpose::Reading) {
        if (OpenPlantFile(dialogueName, -1) != 0) {
            ClosePlantFile();
            PutText("unable to access file (try ? for help)<");
            return Choice::AskAgain;
        }
        NewLine();
        return Choice::Chosen;
    }

    if (PlantFileExists(dialogueName)) {
        bool overwrite = AskYesNo("file already exists - are you sure you want to overwrite?(Y/N)_");
        NewLine();
        if (!overwrite) return Choice::AskAgain;
    }
    if (OpenPlantFile(dialogueName, 0) != 0) {
        ClosePlantFile();
        ErrorTone();
        PutText("unable to access file (try ? for help)<");
        return Choice::AskAgain;
    }
    return Choice::Chosen;
}

}  // namespace

const char* DialogueFileName()
{
    return dialogueName;
}

void ResetFileDialogue()
{
    FillBytes(dialogueName, fileNameLength, ' ');
    EndFileSearch();
}

void ListPlantFiles(int& count)
{
    SetField(dialogueName, fileNameLength, "*.PCS");
    int p = 0;
    FindFirstFile(dialogueName);
    if (TrimmedLength(dialogueName, fileNameLength) == 0) {
        if (count > 0) {
            PutText("Sorry, there are no available PCS-files.<");
            count = 0;
        }
        return;
    }
    if (count == 0) PutText("The available PCS-files are:<");
    while (TrimmedLength(dialogueName, fileNameLength) != 0) {
        char title[titleLength];
        if (count == 0) ReadListedTitle(dialogueName, title);
        ++p;
        if (count == 0) {
            int dot = IndexOf('.', dialogueName, fileNameLength);
            int shown = dot == 0 ? TrimmedLength(dialogueName, fileNameLength) : dot - 1;
            char base[plantBaseLength];
            FillBytes(base, plantBaseLength, ' ');
            MoveBytes(base, dialogueName, std::min(shown, plantBaseLength));
            // the title is the file's own text: a '_' or '<' in it must not end the line early
            LineWriter(session.lineBuffer)
                .Literal()
                .Int(p, 2)
                .Blanks(2)
                .Field(base, plantBaseLength)
                .Blanks(2)
                .Field(title, titleLength)
                .End();
            PutLine(session.lineBuffer);
        }
        if (count > 0 && p == count) return;
        FindNextFile(dialogueName);
    }
    count = p;
}

bool ChoosePlantFile(FilePurpose purpose)
{
    for (;;) {
        int fileCount = 0;
        ClearScreen();
        ListPlantFiles(fileCount);
        if (purpose == FilePurpose::Reading && fileCount == 0) {
            ShowNoFilesAdvice();
            return false;
        }
        Choice choice;
        do choice = TakeAnswer(purpose, fileCount);
        while (choice == Choice::AskAgain);
        if (choice == Choice::Chosen) return true;
        if (choice == Choice::Quit) return false;
    }
}

void DefinePlant()
{
    if (session.readingFile) {
        if (!ChoosePlantFile(FilePurpose::Reading)) {
            ClosePlantFile();
            return;
        }
        ReadOpenPlantFile(dialogueName);
        if (plant.errorCode == noPlant) return;
        if (plant.errorCode != noError) {
            NewLine();
            WaitToContinue();
            return;
        }
        NewLine();
        return;
    }
    EditPlant();
    if (plant.errorCode != noError) {
        plant.design.unitCount = 0;
        NewLine();
        WaitToContinue();
        return;
    }
    plant.errorCode = noPlant;
    if (plant.design.unitCount == 0) return;
    plant.errorCode = noError;
    ResetOperationsToDesign(plant);
    NewLine();
    if (!AskYesNo("Do you want to save system configuration in a file?(Y/N)_")) return;
    NewLine();
    SavePlant();
    if (plant.errorCode != noError) {
        NewLine();
        WaitToContinue();
    }
}

void SavePlant()
{
    if (!ChoosePlantFile(FilePurpose::Saving)) return;
    SaveOpenPlantFile(dialogueName);
}

}  // namespace brona::detail
