// The real program on a real terminal: a detached tmux session of 80 x 25 is driven with send-keys
// and read with capture-pane.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/session.h"
#include "support/text.h"

namespace {

using namespace std::chrono_literals;

constexpr auto patience = 10s;  // the longest wait for a screen; only a failing test waits it out

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool TmuxInstalled()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// One tmux server of its own (a socket no other test uses) with one session, "brona", whose pane
// stays after the program ends so that its last screen can be read.
class TmuxSession {
public:
    explicit TmuxSession(const std::string& directory) : directory_(directory)
    {
        static int made = 0;
        socket_ = "brona-test-" + std::to_string(getpid()) + "-" + std::to_string(++made);
        config_ = directory_ + "/tmux.conf";
        WriteFileBytes(config_, "set -g remain-on-exit on\n");
    }

    ~TmuxSession() { Run("kill-server"); }

    // Starts the program in the directory with these command-line words, under a shell that
    // keeps its exit status in a file (tmux 3.3 does not always report the status of a dead pane).
    // No lp is on its path, so a test never prints on a real printer.
    void Start(const std::string& words)
    {
        std::string command = "cd " + Quote(directory_) + " && env PATH=" + Quote(directory_ + "/no-printer") + " " +
                              Quote(BRONA_BINARY) + (words.empty() ? "" : " " + words) + "; echo $? > " +
                              Quote(StatusPath());
        Run("new-session -d -s brona -x 80 -y 25 " + Quote(command));
    }

    // The program's process: the one child of the pane's shell.
    pid_t ProgramPid()
    {
        std::string shell = Format("#{pane_pid}");
        std::string children = ReadFileBytes("/proc/" + shell + "/task/" + shell + "/children");
        return static_cast<pid_t>(std::atoi(children.c_str()));
    }

    void Keys(const std::string& keys) { Run("send-keys -t brona " + keys); }

    void Resize(int columns, int lines)
    {
        Run("resize-window -t brona -x " + std::to_string(columns) + " -y " + std::to_string(lines));
    }

    // The screen; with history, also the lines scrolled off it (the pane's end notice scrolls).
    std::string Screen(bool history = false)
    {
        return Run(std::string("capture-pane -p -t brona") + (history ? " -S -" : ""));
    }

    std::string Format(const std::string& format)
    {
        return Trimmed(Run("display-message -p -t brona " + Quote(format)));
    }

    // Polls the screen until the text shows.
    bool WaitFor(const std::string& text)
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The exit status once the program has ended; -1 when it is still running.
    int WaitForExit()
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string status = ReadFileBytes(StatusPath());
            if (!status.empty() && status.back() == '\n') return std::atoi(status.c_str());
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    // The terminal as the program left it: the main screen, cursor keys and keypad in normal mode
    // (tmux hides the cursor of a dead pane itself, so the cursor tells nothing here).
    void ExpectRestored()
    {
        EXPECT_EQ(Format("#{alternate_on}"), "0") << "still on the alternate screen";
        EXPECT_EQ(Format("#{keypad_cursor_flag}#{keypad_flag}"), "00") << "keypad left in application mode";
    }

private:
    std::string StatusPath() const { return directory_ + "/status"; }

    std::string Run(const std::string& arguments)
    {
        std::string command = "env -u TMUX LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f " + Quote(config_) + " " +
                              arguments + " 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
            pclose(pipe);
        }
        return output;
    }

    static std::string Trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    std::string directory_;
    std::string socket_;
    std::string config_;
};

class TerminalSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TmuxInstalled())
            GTEST_SKIP() << "tmux is not installed: the real-terminal tests need it (apt-get install tmux)";
    }
};

constexpr char menuPrompt[] = "make selection (or Enter to quit)";

TEST_F(TerminalSession, MenuKeysAndTheNormalEnd)
{
    TempDir dir;
    TmuxSession tmux(dir.path());
    tmux.Start("");
    ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
    std::string screen = tmux.Screen();
    EXPECT_EQ(screen.rfind(titleLine, 0), 0u) << screen;
    EXPECT_NE(screen.find("\n 1. read description of plant from a file\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n P. print results (select BEFORE anything you want printed)\n"), std::string::npos);
    EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y}"), "33,10") << "the cursor stands behind the prompt";

    // 3 lists no plant while none is defined: the menu stays; P turns printing on
    tmux.Keys("3");
    tmux.Keys("p");
    ASSERT_TRUE(tmux.WaitFor(" P. do not print results")) << tmux.Screen();
    screen = tmux.Screen();
    EXPECT_NE(screen.find("\n 2. interactively describe/modify plant\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(" 3. list description of plant"), std::string::npos) << screen;
    EXPECT_NE(screen.find(menuPrompt), std::string::npos) << screen;

    tmux.Keys("Enter");
    EXPECT_EQ(tmux.WaitForExit(), 0);
    EXPECT_NE(tmux.Screen(true).find("Stop - Program terminated."), std::string::npos) << tmux.Screen(true);
    tmux.ExpectRestored();
}

TEST_F(TerminalSession, KeysArriveAsPcCodesAndEchoAsCodePageGlyphs)
{
    TempDir dir;
    TmuxSession tmux(dir.path());
    tmux.Start("");
    ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
    // the menu echoes a key it refuses and keeps it in view for the error tone (over half a second)
    std::string prompt = menuPrompt;
    struct Key {
        const char* key;
        const char* glyph;
        const char* code;
    };
    for (const Key& k : {Key{"F1", "╗", "F1 is 128 + 59 = 187"}, Key{"Up", "╚", "Up is 128 + 72 = 200"},
                         Key{"é", "é", "é is code 130"}, Key{"Escape", "←", "Escape is 27"}}) {
        tmux.Keys(k.key);
        EXPECT_TRUE(tmux.WaitFor(prompt + k.glyph)) << k.code << "\n" << tmux.Screen();
    }
}

TEST_F(TerminalSession, SpoolFileEndsWithItsEndByte)
{
    TempDir dir;
    TmuxSession tmux(dir.path());
    tmux.Start("out.lst");
    ASSERT_TRUE(tmux.WaitFor("printer output spooled to: out.lst")) << tmux.Screen();
    tmux.Keys("P");
    ASSERT_TRUE(tmux.WaitFor(" P. do not print results")) << tmux.Screen();
    tmux.Keys("Enter");
    EXPECT_EQ(tmux.WaitForExit(), 0);
    // the exit sequence's form feed (printing was on), then the end byte
    EXPECT_EQ(ReadFileBytes(dir.path() + "/OUT.LST"), "\f\x1a");
    // the exit lines stay in view on the restored terminal
    std::string shown = tmux.Screen(true);
    EXPECT_NE(shown.find("OUT.LST"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Stop - Program terminated."), std::string::npos) << shown;
    tmux.ExpectRestored();
}

TEST_F(TerminalSession, SignalsCompleteTheSpoolFileAndRestoreTheTerminal)
{
    struct {
        const char* name;
        int signal;
        bool typed;  // Ctrl-C typed at the terminal, else sent with kill
    } endings[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
    for (auto ending : endings) {
        SCOPED_TRACE(ending.name);
        TempDir dir;
        TmuxSession tmux(dir.path());
        tmux.Start("out.lst");
        ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
        // on, off (a form feed waits in the spool buffer), on again
        tmux.Keys("P");
        ASSERT_TRUE(tmux.WaitFor(" P. do not print results")) << tmux.Screen();
        tmux.Keys("P");
        ASSERT_TRUE(tmux.WaitFor(" P. print results")) << tmux.Screen();
        tmux.Keys("P");
        ASSERT_TRUE(tmux.WaitFor(" P. do not print results")) << tmux.Screen();
        pid_t program = tmux.ProgramPid();
        ASSERT_GT(program, 0);
        if (ending.typed)
            tmux.Keys("C-c");
        else
            ASSERT_EQ(kill(program, ending.signal), 0);
        EXPECT_EQ(tmux.WaitForExit(), 128 + ending.signal);
        // the buffered form feed, the exit sequence's form feed (printing is on), the end byte
        EXPECT_EQ(ReadFileBytes(dir.path() + "/OUT.LST"), "\f\f\x1a");
        tmux.ExpectRestored();
    }
}

TEST_F(TerminalSession, KeysWithoutACharacterAreRefusedInAnAnswer)
{
    TempDir dir;
    TmuxSession tmux(dir.path());
    tmux.Start("");
    ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
    tmux.Keys("2");
    ASSERT_TRUE(tmux.WaitFor("enter 60-character title (blank to accept)")) << tmux.Screen();
    tmux.Keys("F1 X F5 NPage Enter");
    ASSERT_TRUE(tmux.WaitFor("enter number of units (1-6)")) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("\nX\n"), std::string::npos) << "only X was kept\n" << tmux.Screen();
    // in a number, F1 no longer ends the dialog with error 1
    tmux.Keys("F1 2 Enter");
    ASSERT_TRUE(tmux.WaitFor("enter number of cooling towers")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("error code:"), std::string::npos) << tmux.Screen();
}

TEST_F(TerminalSession, SmallTerminalAsksForRoomAndTheResizeRedraws)
{
    TempDir dir;
    TmuxSession tmux(dir.path());
    tmux.Start("");
    ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
    std::string before = tmux.Screen();

    tmux.Resize(60, 20);
    ASSERT_TRUE(tmux.WaitFor("please enlarge the terminal to at least 80 x 25")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find(menuPrompt), std::string::npos);
    // a key typed unseen is dropped (with the tone): this Enter does not quit
    tmux.Keys("Enter");
    std::this_thread::sleep_for(300ms);
    tmux.Resize(80, 25);
    ASSERT_TRUE(tmux.WaitFor(menuPrompt)) << tmux.Screen();
    EXPECT_EQ(tmux.Screen(), before) << "the model is drawn again as it was; a resize is no key";
    EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y}"), "33,10");
    tmux.Keys("Enter");
    EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
