// The default line of the session: the columns of its numbers, read back by a blank answer.
#include <gtest/gtest.h>

#include "record/plant.h"
#include "shell/program_plant.h"
#include "text/format.h"

using namespace brona::detail;

namespace {

TEST(DefaultLine, NotesTheColumnsOfItsNumbersWhileItHoldsWhatWasComposed)
{
    ResetPlantForTest();
    // numbers that touch, a label between, and a last one cut at column 80
    LineWriter(session.defaultLine, session.defaultComposed)
        .Int(7, 2).Text(" x").Real(0.85, 4, 2).Real(1.5, 4, 2).Blanks(48).Int(3, 30).End();
    const LineFields* fields = DefaultLineFields();
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->count, 4);
    const int16_t starts[] = {0, 4, 8, 60};
    const int16_t widths[] = {2, 4, 4, 20};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields->start[i], starts[i]) << i;
        EXPECT_EQ(fields->width[i], widths[i]) << i;
    }

    // composing another line keeps them; writing the default line otherwise forgets them
    char other[lineLength];
    LineWriter(other).Int(1, 5);
    EXPECT_NE(DefaultLineFields(), nullptr);
    session.defaultLine[5] = '9';
    EXPECT_EQ(DefaultLineFields(), nullptr);

    // text alone: no numbers
    LineWriter(session.defaultLine, session.defaultComposed).Text("Natural").End();
    ASSERT_NE(DefaultLineFields(), nullptr);
    EXPECT_EQ(DefaultLineFields()->count, 0);
}

}  // namespace
