// Terminal backend: the console model drawn with ncursesw, keys decoded to PC key codes, the bell
// as the tone. The only code that knows ncurses or the terminal's control sequences.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "shell/backends.h"
#include "shell/end_signals.h"
#include "shell/terminal_keys.h"

namespace brona::detail {

namespace {

// Keys as ncurses reports them and the codes the program receives: the character, or 128 plus
// the PC keyboard scan code. The keypad rows cover terminals that report the keypad apart.
constexpr TerminalKey keyTable[] = {
    {'\r', keyEnter, "Enter (CR)"},
    {'\n', keyEnter, "Enter (LF)"},
    {KEY_ENTER, keyEnter, "Enter (keypad)"},
    {127, keyBackspace, "Backspace (DEL)"},
    {8, keyBackspace, "Backspace (^H)"},
    {KEY_BACKSPACE, keyBackspace, "Backspace"},
    {27, keyEscape, "Escape"},
    {KEY_F(1), keyExtended + 59, "F1"},
    {KEY_F(2), keyExtended + 60, "F2"},
    {KEY_F(3), keyExtended + 61, "F3"},
    {KEY_F(4), keyExtended + 62, "F4"},
    {KEY_F(5), keyExtended + 63, "F5"},
    {KEY_F(6), keyExtended + 64, "F6"},
    {KEY_F(7), keyExtended + 65, "F7"},
    {KEY_F(8), keyExtended + 66, "F8"},
    {KEY_F(9), keyExtended + 67, "F9"},
    {KEY_F(10), keyExtended + 68, "F10"},
    {KEY_F(11), keyExtended + 133, "F11"},
    {KEY_F(12), keyExtended + 134, "F12"},
    {KEY_HOME, keyHome, "Home"},
    {KEY_A1, keyHome, "Home (keypad)"},
    {KEY_FIND, keyHome, "Home (Find)"},
    {KEY_UP, keyUp, "Up"},
    {KEY_PPAGE, keyPageUp, "PgUp"},
    {KEY_A3, keyPageUp, "PgUp (keypad)"},
    {KEY_LEFT, keyLeft, "Left"},
    {KEY_RIGHT, keyRight, "Right"},
    {KEY_END, keyEnd, "End"},
    {KEY_C1, keyEnd, "End (keypad)"},
    {KEY_SELECT, keyEnd, "End (Select)"},
    {KEY_DOWN, keyDown, "Down"},
    {KEY_NPAGE, keyPageDown, "PgDn"},
    {KEY_C3, keyPageDown, "PgDn (keypad)"},
    {KEY_IC, keyInsert, "Insert"},
    {KEY_DC, keyDelete, "Delete"},
};

// ncursesw (and the terminfo library it needs) is loaded when the terminal backend starts, not
// linked: a headless run then neither maps it nor binds its symbols, about 0.17 ms of CPU a start.
// Only its types and constants come from the header.
struct CursesLibrary {
    decltype(&::beep) beep;
    decltype(&::cbreak) cbreak;
    decltype(&::clearok) clearok;
    decltype(&::curs_set) curs_set;
    decltype(&::delscreen) delscreen;
    decltype(&::doupdate) doupdate;
    decltype(&::endwin) endwin;
    decltype(&::has_colors) has_colors;
    decltype(&::init_pair) init_pair;
    decltype(&::intrflush) intrflush;
    decltype(&::keypad) keypad;
    decltype(&::newterm) newterm;
    decltype(&::nodelay) nodelay;
    decltype(&::noecho) noecho;
    decltype(&::nonl) nonl;
    decltype(&::set_escdelay) set_escdelay;
    decltype(&::set_term) set_term;
    decltype(&::setcchar) setcchar;
    decltype(&::start_color) start_color;
    decltype(&::tigetstr) tigetstr;
    decltype(&::wadd_wchnstr) wadd_wchnstr;
    decltype(&::waddnstr) waddnstr;
    decltype(&::werase) werase;
    decltype(&::wget_wch) wget_wch;
    decltype(&::wmove) wmove;
    decltype(&::wrefresh) wrefresh;
    // the library's variables
    WINDOW** standardWindow;
    WINDOW** currentWindow;
    int* lines;
    int* columns;
};

CursesLibrary curses;

template <typename Pointer>
bool Bind(void* library, const char* name, Pointer& pointer)
{
    void* address = dlsym(library, name);
    std::memcpy(&pointer, &address, sizeof pointer);  // a data address to a function pointer
    return address != nullptr;
}

// False when the library or one of its symbols is missing: the run then goes headless.
bool LoadCurses()
{
    static int loaded = -1;
    if (loaded >= 0) return loaded == 1;
    loaded = 0;
    void* library = dlopen(BRONA_CURSES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    CursesLibrary& c = curses;
    bool all = Bind(library, "beep", c.beep) && Bind(library, "cbreak", c.cbreak) &&
               Bind(library, "clearok", c.clearok) && Bind(library, "curs_set", c.curs_set) &&
               Bind(library, "delscreen", c.delscreen) && Bind(library, "doupdate", c.doupdate) &&
               Bind(library, "endwin", c.endwin) && Bind(library, "has_colors", c.has_colors) &&
               Bind(library, "init_pair", c.init_pair) && Bind(library, "intrflush", c.intrflush) &&
               Bind(library, "keypad", c.keypad) && Bind(library, "newterm", c.newterm) &&
               Bind(library, "nodelay", c.nodelay) && Bind(library, "noecho", c.noecho) &&
               Bind(library, "nonl", c.nonl) && Bind(library, "set_escdelay", c.set_escdelay) &&
               Bind(library, "set_term", c.set_term) && Bind(library, "setcchar", c.setcchar) &&
               Bind(library, "start_color", c.start_color) && Bind(library, "tigetstr", c.tigetstr) &&
               Bind(library, "wadd_wchnstr", c.wadd_wchnstr) && Bind(library, "waddnstr", c.waddnstr) &&
               Bind(library, "werase", c.werase) && Bind(library, "wget_wch", c.wget_wch) &&
               Bind(library, "wmove", c.wmove) && Bind(library, "wrefresh", c.wrefresh) &&
               Bind(library, "stdscr", c.standardWindow) && Bind(library, "curscr", c.currentWindow) &&
               Bind(library, "LINES", c.lines) && Bind(library, "COLS", c.columns);
    if (!all) return false;
    loaded = 1;
    return true;
}

constexpr char enlargeText[] = "please enlarge the terminal to at least 80 x 25";

// The clock of the tone: 18.2 ticks per second, that is 182 ticks in every 10 s.
constexpr long long ticksPerTenSeconds = 182;
constexpr long long nanosecondsPerTenSeconds = 10'000'000'000LL;

constexpr int noPendingKey = INT_MIN;

// Set while curses owns the terminal: the signal handlers restore it only then.
volatile sig_atomic_t cursesActive = 0;
// Set by a resume after a suspension: the next chance in the normal flow repaints everything.
volatile sig_atomic_t redrawPending = 0;

struct sigaction stopAction;

// Restores the terminal from a signal handler (ncurses' own suspend handler does the same).
void RestoreTerminal()
{
    if (cursesActive) {
        cursesActive = 0;
        curses.endwin();
    }
}

// Ctrl-C, SIGTERM, SIGHUP: complete the spool file, remove a save's temporary file, restore the
// terminal, end with 128 + signal.
void EndOnSignal(int signal)
{
    CompleteFilesOnSignal();
    RestoreTerminal();
    _exit(128 + signal);
}

// A crash: keep what was spooled, give the terminal back, then die of the same signal (the
// handler was reset to the default action on entry).
void RestoreOnCrash(int signal)
{
    CompleteFilesOnSignal();
    RestoreTerminal();
    raise(signal);
}

// Ctrl-Z: give the terminal back and stop; on resume curses takes it again at the next redraw.
void SuspendOnStop(int)
{
    int savedErrno = errno;
    bool wasActive = cursesActive;
    if (wasActive) curses.endwin();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTSTP, &defaultAction, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // running again
    sigaction(SIGTSTP, &stopAction, nullptr);
    if (wasActive) redrawPending = 1;
    errno = savedErrno;
}

void RedrawOnContinue(int)
{
    if (cursesActive) redrawPending = 1;
}

// Handlers run with every other signal blocked; no SA_RESTART, so that a blocked key read or
// sleep returns and the resumed program redraws at once.
void Install(int signal, void (*handler)(int), int flags, struct sigaction* installed = nullptr)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
    if (installed) *installed = action;
}

void InstallSignalHandlers()
{
    InstallEndSignalHandler(EndOnSignal);
    // the crash signals, and the other signals whose default action dumps core (Ctrl-\ too);
    // SIGXFSZ is ignored by the program, so that a file-size limit is a write error
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU})
        Install(signal, RestoreOnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    Install(SIGTSTP, SuspendOnStop, 0, &stopAction);
    Install(SIGCONT, RedrawOnContinue, 0);
}

// The terminal is driven in UTF-8: the user's character type if it is UTF-8, else C.UTF-8.
// Only the character type is taken from the environment, so that numbers keep their '.'.
bool UseUtf8CharacterType()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
    return false;
}

// Appends one character in the locale's multibyte form ('?' where it has none).
void AppendCharacter(std::string& out, wchar_t character)
{
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t n = std::wcrtomb(bytes, character, &state);
    if (n == static_cast<size_t>(-1))
        out += '?';
    else
        out.append(bytes, n);
}

// The far side of the terminal has closed (a hangup, a closed pseudo-terminal).
bool TerminalHungUp()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) < 0) return false;
    return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

long long MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Tick n of the clock starts at n / 18.2 s; split in 10 s periods so that nothing overflows.
long long TickAt(long long nanoseconds)
{
    long long periods = nanoseconds / nanosecondsPerTenSeconds;
    long long rest = nanoseconds % nanosecondsPerTenSeconds;
    return periods * ticksPerTenSeconds + rest * ticksPerTenSeconds / nanosecondsPerTenSeconds;
}

long long TickStart(long long tick)
{
    long long periods = tick / ticksPerTenSeconds;
    long long rest = tick % ticksPerTenSeconds;
    // rounded up, so that the start is never before the tick begins
    return periods * nanosecondsPerTenSeconds +
           (rest * nanosecondsPerTenSeconds + ticksPerTenSeconds - 1) / ticksPerTenSeconds;
}

class TerminalBackend : public Backend {
public:
    bool Start()
    {
        bool utf8 = UseUtf8CharacterType();
        terminal_ = curses.newterm(nullptr, stdout, stdin);
        if (terminal_ == nullptr) return false;
        curses.set_term(terminal_);
        // a terminal that cannot place the cursor cannot show the model: the run goes headless
        char* cursorAddress = curses.tigetstr("cup");
        if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
            curses.endwin();
            curses.delscreen(terminal_);
            terminal_ = nullptr;
            return false;
        }
        curses.cbreak();  // not raw: Ctrl-C and Ctrl-Z stay signals
        curses.noecho();
        curses.nonl();
        curses.keypad(*curses.standardWindow, TRUE);
        curses.intrflush(*curses.standardWindow, FALSE);
        curses.set_escdelay(25);  // ms: Escape alone must not wait for a sequence that never comes
        if (curses.has_colors() && curses.start_color() == OK && curses.init_pair(1, COLOR_WHITE, COLOR_BLACK) == OK)
            pair_ = 1;
        curses.curs_set(1);

        // Glyphs the locale cannot show (only without UTF-8) fall back to '?'.
        for (int code = 0; code < 256; ++code) {
            wchar_t glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(code)));
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            if (!utf8 && std::wcrtomb(bytes, glyph, &state) == static_cast<size_t>(-1)) glyph = L'?';
            glyphs_[code] = glyph;
        }
        std::memset(shown_.cells, ' ', sizeof shown_.cells);
        shown_.row = 0;
        shown_.column = 0;

        cursesActive = 1;
        InstallSignalHandlers();
        Draw();
        return true;
    }

    void Present(const Screen& s, PresentReason) override
    {
        bool same = std::memcmp(s.cells, shown_.cells, sizeof s.cells) == 0 && s.row == shown_.row &&
                    s.column == shown_.column;
        if (same && !redrawPending && drawn_) return;
        shown_ = s;
        Draw();
    }

    int ReadKey() override
    {
        if (pendingKey_ != noPendingKey) {
            int key = pendingKey_;
            pendingKey_ = noPendingKey;
            return key;
        }
        int failures = 0;
        for (;;) {
            if (redrawPending) Draw();
            wint_t character;
            errno = 0;
            int kind = curses.wget_wch(*curses.standardWindow, &character);
            if (kind == ERR) {
                // A signal that returns (resume, resize) interrupts the read, and ncurses hands
                // back that failed read once more on the next call; only a hangup or a failure
                // that repeats means the terminal is gone.
                if (errno == EINTR) {
                    failures = 0;
                    continue;
                }
                if (TerminalHungUp() || ++failures >= 2) return endOfInput;
                continue;
            }
            failures = 0;
            int key = Decode(kind, character);
            if (key == terminalKeyIgnored) continue;
            if (tooSmall_) {
                RefuseUnseenKey();
                continue;
            }
            return key;
        }
    }

    bool KeyWaiting() override
    {
        if (pendingKey_ != noPendingKey) return true;
        curses.nodelay(*curses.standardWindow, TRUE);
        for (;;) {
            wint_t character;
            int kind = curses.wget_wch(*curses.standardWindow, &character);
            if (kind == ERR) break;
            int key = Decode(kind, character);
            if (key == terminalKeyIgnored) continue;
            if (tooSmall_) {
                RefuseUnseenKey();
                continue;
            }
            pendingKey_ = key;
            break;
        }
        curses.nodelay(*curses.standardWindow, FALSE);
        if (redrawPending) Draw();
        return pendingKey_ != noPendingKey;
    }

    void Tone(int frequency, int ticks) override
    {
        if (frequency != 0) curses.beep();
        if (ticks < 0) ticks = 0;
        // to the next tick, then that many ticks
        long long deadline = TickStart(TickAt(MonotonicNanoseconds()) + 1 + ticks);
        timespec until{static_cast<time_t>(deadline / 1'000'000'000LL), static_cast<long>(deadline % 1'000'000'000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
            if (redrawPending) Draw();
        // ncurses notices a resize that came during the sleep only at an update or an interrupted
        // read: this update queues its KEY_RESIZE, so that the next key read redraws
        curses.doupdate();
    }

    void Finish(const Screen& s, const std::string& exitLines) override
    {
        Present(s, PresentReason::End);
        // the handlers must not restore the terminal a second time
        sigset_t all, previous;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous);
        cursesActive = 0;
        curses.endwin();
        sigprocmask(SIG_SETMASK, &previous, nullptr);

        // the exit lines again on the restored terminal, shown with the same glyphs
        std::string out;
        for (char c : exitLines) {
            if (c == '\n')
                out += '\n';
            else
                AppendCharacter(out, glyphs_[static_cast<uint8_t>(c)]);
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }

private:
    // A key from get_wch: a resize redraws and gives no key; the rest goes through the tables. A
    // key with no character is marked, so that the line editor can tell F1 from a typed glyph.
    int Decode(int kind, wint_t character)
    {
        if (kind == KEY_CODE_YES) {
            if (character == KEY_RESIZE) {
                Draw();
                return terminalKeyIgnored;
            }
            int code = TerminalKeyCode(static_cast<int>(character));
            if (code >= keyExtended) code |= keyWithoutCharacter;
            return code;
        }
        return TerminalCharCode(static_cast<char32_t>(character));
    }

    // A key typed while the notice asks for a larger terminal: the user cannot see what it would
    // do, so it is dropped with the error tone.
    void RefuseUnseenKey() { ErrorTone(); }

    // The model at the top left, or one line asking for room when the terminal is too small.
    void Draw()
    {
        if (redrawPending) {
            redrawPending = 0;
            curses.clearok(*curses.currentWindow, TRUE);  // after a suspension the terminal holds anything
        }
        drawn_ = true;
        if (*curses.lines < screenRows || *curses.columns < screenColumns) {
            WINDOW* window = *curses.standardWindow;
            curses.werase(window);
            curses.wmove(window, 0, 0);
            curses.waddnstr(window, enlargeText, *curses.columns);
            tooSmall_ = true;
            curses.wrefresh(window);
            return;
        }
        if (tooSmall_) {
            curses.werase(*curses.standardWindow);
            tooSmall_ = false;
        }
        for (int r = 0; r < screenRows; ++r) {
            cchar_t row[screenColumns];
            for (int c = 0; c < screenColumns; ++c) {
                wchar_t glyph[2] = {glyphs_[shown_.cells[r][c]], L'\0'};
                curses.setcchar(&row[c], glyph, A_NORMAL, pair_, nullptr);
            }
            curses.wmove(*curses.standardWindow, r, 0);
            curses.wadd_wchnstr(*curses.standardWindow, row, screenColumns);
        }
        curses.wmove(*curses.standardWindow, shown_.row, shown_.column);
        curses.wrefresh(*curses.standardWindow);
    }

    SCREEN* terminal_ = nullptr;
    short pair_ = 0;  // light grey on black, or the terminal's normal attribute
    wchar_t glyphs_[256];
    Screen shown_{};  // the model as last presented, for redraws
    bool drawn_ = false;
    bool tooSmall_ = false;
    int pendingKey_ = noPendingKey;  // a key the key test read
};

}  // namespace

std::span<const TerminalKey> TerminalKeyTable()
{
    return keyTable;
}

int TerminalKeyCode(int cursesKey)
{
    for (const TerminalKey& key : keyTable)
        if (key.cursesKey == cursesKey) return key.pcCode;
    if (cursesKey > 0 && cursesKey < 128) return cursesKey;
    return terminalKeyIgnored;
}

int TerminalCharCode(char32_t character)
{
    if (character < 128) return TerminalKeyCode(static_cast<int>(character));
    return Cp437Code(character);
}

Backend* MakeTerminalBackend()
{
    if (!LoadCurses()) return nullptr;
    static TerminalBackend backend;
    if (!backend.Start()) return nullptr;
    return &backend;
}

}  // namespace brona::detail
