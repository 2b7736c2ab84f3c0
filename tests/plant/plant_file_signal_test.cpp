// A signal that ends the run during a save removes the save's hidden temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "plant/plant_file.h"
#include "plant/plant_test_support.h"
#include "shell/end_signals.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// The names in the current directory, hidden ones included.
std::string Entries()
{
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names += entry.path().filename().string() + " ";
    return names;
}

TEST(PlantFileSignals, ASignalDuringASaveRemovesTheTemporaryFile)
{
    TempDir dir;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        pid_t child = fork();
        if (child == 0) {
            InstallEndSignalHandler(EndRunOnSignal);
            if (OpenPlantFile(plant_test::Name("SAVED.PCS").c_str(), 0) != 0) _exit(1);
            // past the 1024-byte buffer, so that the temporary file exists
            const std::string line(60, 'x');
            for (int i = 0; i < 40; ++i)
                if (WritePlantLine(line.c_str(), 60) != 0) _exit(2);
            if (Entries().find(".SAVED.PCS.") == std::string::npos) _exit(3);
            raise(signal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(Entries(), "") << "neither the target nor the temporary file is left";
    }
}

}  // namespace
