// The error line of the program's plant: its code and message, code 3's message for a code without
// one, nothing for no error.
#include <gtest/gtest.h>

#include "model/error_codes.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/error_messages.h"
#include "shell/program_plant.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

TEST(ErrorMessage, ShowsTheCodeAndItsMessageAndCodeThreeForUnknownCodes)
{
    StartSession();
    plant.errorCode = unstableRecirculation;
    ShowErrorMessage();
    EXPECT_EQ(ScreenLine(1), "error code: 12  unstable recirculation - may be due to unstable operation");
    plant.errorCode = 99;
    ShowErrorMessage();
    EXPECT_EQ(ScreenLine(2), "error code: 99  undefined error (nobody is perfect...)");
    plant.errorCode = 0;
    ShowErrorMessage();
    EXPECT_EQ(screen.row, 2);
}

}  // namespace
