/*
 * Puts the state that the program's layers share back to its start by calling each layer's own
 * reset in turn.
 */
#include "plant/file_dialogue.h"
#include "plant/plant_file.h"
#include "program/program.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "text/text.h"

namespace brona::detail {

void ResetProgramForTest()
{
    ResetPlantForTest();
    ResetPrinterForTest();
    FillBytes(printerTarget, commandWordLength, '\0');  // as a static array starts
    ResetConsole();
    ClosePlantFile();
    ResetFileDialogue();
}

}  // namespace brona::detail
