// Start-up, main menu and exit sequence driven through the whole program on the memory backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/program.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/program_plant.h"

#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

const std::vector<std::string> titleLines = TitleLines("no system specified (select or define one)");

class MainMenu : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(MainMenu, FirstScreenOffersReadingDescribingAndPrinting)
{
    StartSession("");
    EXPECT_EQ(RunWholeProgram(), 0);
    std::string first = Memory().transcript.substr(0, Memory().transcript.find('\f'));
    EXPECT_EQ(first, std::string(titleLines[0]) + "\n" + titleLines[1] + "\n\n" + titleLines[3] + "\n" +
                         "to spool printer output to file use: BRONA FILE\n"
                         "\n"
                         " 1. read description of plant from a file\n"
                         " 2. interactively describe/modify plant\n"
                         " P. print results (select BEFORE anything you want printed)\n"
                         "\n"
                         "make selection (or Enter to quit)\n");
    // the end of input ran the exit sequence: no destination message for PRN
    EXPECT_EQ(Memory().exitLines, "Stop - Program terminated.\n");
}

TEST_F(MainMenu, KeysThatSelectNothingSoundTheToneUntilAPlantExists)
{
    StartSession("345x");
    Memory().AddKey(keyUp);
    RunWholeProgram();
    EXPECT_EQ(Memory().tones, 5);
}

TEST_F(MainMenu, PrintingTogglesAndTurningItOffSendsOneFormFeed)
{
    StartSession("p");
    RunWholeProgram();
    EXPECT_EQ(FindOnScreen(" P. do not print results"), 9);
    // printing was still on at the exit, whose form feed went to the printer
    EXPECT_EQ(Printed(), "\f");

    StartSession("pP");
    RunWholeProgram();
    EXPECT_EQ(FindOnScreen(" P. print results (select BEFORE anything you want printed)"), 9);
    EXPECT_EQ(Printed(), "\f");
}

TEST_F(MainMenu, EnterEndsTheRunWithTheExitSequence)
{
    StartSession("\r");
    EXPECT_EQ(RunWholeProgram(), 0);
    EXPECT_TRUE(Memory().finished);
    EXPECT_EQ(Memory().exitLines, "Stop - Program terminated.\n");
}

TEST_F(MainMenu, SpoolWordCreatesTheFileAndTheExitCompletesIt)
{
    StartSession("p\r");
    EXPECT_EQ(RunWholeProgram("out.lst"), 0);
    EXPECT_EQ(ReadFileBytes("OUT.LST"), "\f\x1a");
    EXPECT_EQ(Memory().exitLines,
              "printer output terminated to: OUT.LST\n"
              "printer output spooled to: PRN\n"
              "Stop - Program terminated.\n");
    std::string menu = Memory().transcript;
    EXPECT_NE(menu.find("printer output spooled to: out.lst"), std::string::npos);

    // the same word again: refused, the file untouched, the run ends through the exit sequence with
    // status 1, so that a script can tell that nothing ran
    StartSession("p\r");
    EXPECT_EQ(RunWholeProgram("out.lst"), 1);
    EXPECT_EQ(ReadFileBytes("OUT.LST"), "\f\x1a");
    EXPECT_EQ(Memory().nextKey, 0u);
    EXPECT_NE(Memory().transcript.find("spool failure - unable to create/open new file"), std::string::npos);
    EXPECT_EQ(Memory().exitLines,
              "printer output spooled to: OUT.LST\n"
              "spool failure - unable to create/open new file\n"
              "printer output spooled to: PRN\n"
              "Stop - Program terminated.\n");
}

TEST_F(MainMenu, PrinterLineShowsTheWordAsTyped)
{
    // the spool file is cut at the underscore, but the menu shows the word itself
    StartSession("");
    RunWholeProgram("out_1<x");
    EXPECT_TRUE(std::filesystem::exists("OUT"));
    std::string menu = Memory().transcript.substr(0, Memory().transcript.find('\f'));
    EXPECT_NE(menu.find("\nprinter output spooled to: out_1<x\n\n 1. read"), std::string::npos);
}

TEST_F(MainMenu, DestinationWordsForDevices)
{
    struct {
        const char* word;
        const char* printerLine;
        const char* printed;  // what the printer (PRN) receives of the exit form feed
    } cases[] = {
        {"CON", "printer output spooled to: NUL", ""},
        {"con", "printer output spooled to: con", ""},
        {"PRN", "to spool printer output to file use: BRONA FILE", "\f"},
        {"nul", "printer output spooled to: nul", ""},
    };
    for (auto c : cases) {
        StartSession("p");
        RunWholeProgram(c.word);
        SCOPED_TRACE(c.word);
        EXPECT_NE(Memory().transcript.find(c.printerLine), std::string::npos);
        EXPECT_EQ(Printed(), c.printed);
    }
    // with "con" the exit form feed is written on the screen with the teletype rules
    StartSession("p");
    RunWholeProgram("con");
    EXPECT_NE(Memory().exitLines.find("printer output spooled to: PRN"), std::string::npos);
}

TEST_F(MainMenu, CoprocessorQuestionAcceptsYAndNInEitherCase)
{
    StartSession("xy\r");
    SetCoprocessorForTest(false);
    RunWholeProgram();
    EXPECT_EQ(Memory().tones, 1);
    EXPECT_NE(Memory().transcript.find("coprocessor;  and your machine doesn't have  one.   Are  you\n"
                                       "sure you want to do this - it will be agonizingly slow?(Y/N)\n"),
              std::string::npos);
    EXPECT_NE(Memory().transcript.find("make selection"), std::string::npos);

    StartSession("n");
    SetCoprocessorForTest(false);
    EXPECT_EQ(RunWholeProgram(), 0);
    EXPECT_EQ(Memory().transcript.find("make selection"), std::string::npos);
    EXPECT_NE(Memory().transcript.find("I  don't  recommend  running  this  program  without  a math"),
              std::string::npos);
}

}  // namespace
