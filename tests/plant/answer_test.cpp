// The answer input: a typed line, or the default line for a blank answer, read into values.
#include <gtest/gtest.h>

#include <string>

#include "plant/answer.h"
#include "record/plant.h"
#include "model/error_codes.h"
#include "text/format.h"
#include "shell/program_plant.h"
#include "text/text.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// A fresh session whose keys answer the next ReadAnswer.
void Keys(const std::string& keys)
{
    StartSession(keys);
    plant.errorCode = noError;
}

// The six cleanliness slots of the operation dialog (5 columns, 2 decimals) and its label.
void ComposeCleanliness(const float (&slots)[maxUnits])
{
    LineWriter line(session.defaultLine, session.defaultComposed);
    for (float x : slots) line.Real(x, 5, 2);
    line.Text(" current cleanliness").End();
}

TEST(ReadAnswer, BlankAnswerReadsEachNumberFromItsOwnColumns)
{
    // a slot beyond the two wanted holds 10: it fills its columns and touches slot 2
    Keys("\n");
    ComposeCleanliness({0.85f, 0.9f, 10.0f, 0.0f, 0.0f, 0.0f});
    ReadAnswer(2);
    EXPECT_EQ(std::string(session.lineBuffer, 16), " 0.85 0.9010.00 ");
    EXPECT_EQ(plant.errorCode, noError);
    EXPECT_FLOAT_EQ(session.values[0], 0.85f);
    EXPECT_FLOAT_EQ(session.values[1], 0.90f);

    // more numbers wanted than the line holds: the others are 0, as for a short typed line
    Keys("\n");
    LineWriter(session.defaultLine, session.defaultComposed).Int(4, 2).Text(" enter blank to accept these").End();
    ReadAnswer(3);
    EXPECT_EQ(plant.errorCode, noError);
    EXPECT_EQ(session.values[0], 4.0f);
    EXPECT_EQ(session.values[1], 0.0f);
    EXPECT_EQ(session.values[2], 0.0f);

    // a field of asterisks cannot be read
    Keys("\n");
    ComposeCleanliness({0.85f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    ReadAnswer(2);
    EXPECT_EQ(plant.errorCode, readError);
}

TEST(ReadAnswer, TypedLinesAndDefaultLinesWrittenOtherwiseAreReadAsOneText)
{
    Keys("1 2 3\n");
    ReadAnswer(3);
    EXPECT_EQ(plant.errorCode, noError);
    EXPECT_EQ(session.values[2], 3.0f);

    Keys("\n");
    ComposeCleanliness({0.85f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f});
    SetField(session.defaultLine, lineLength, "5 6 enter blank to accept these<");
    ReadAnswer(2);
    EXPECT_EQ(plant.errorCode, noError);
    EXPECT_EQ(session.values[0], 5.0f);
    EXPECT_EQ(session.values[1], 6.0f);
}

}  // namespace
