// The console model: screen operations, teletype echo, keys and the line editor.
#include "shell/console.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "record/plant.h"
#include "shell/backend.h"
#include "shell/program_plant.h"
#include "text/text.h"

namespace brona::detail {

Screen screen;

namespace {

Backend* activeBackend = nullptr;
std::string commandLine;
bool coprocessorPresent = true;
bool echoingExit = false;
bool inputEnded = false;
bool literalLines = false;  // console lines are the keys as typed, without line editing
std::string exitEcho;
std::vector<std::string> lineHistory;  // answers typed earlier in this run, oldest first

constexpr int historyLimit = 100;

void Record(char c)
{
    if (echoingExit) exitEcho += c;
}

void ScrollUp()
{
    std::memmove(screen.cells[0], screen.cells[1], sizeof screen.cells - sizeof screen.cells[0]);
    std::memset(screen.cells[screenRows - 1], ' ', screenColumns);
}

// Down one line to column 1, scrolling at the bottom.
void LineDown()
{
    if (screen.row == screenRows - 1)
        ScrollUp();
    else
        ++screen.row;
    screen.column = 0;
}

// Writes one glyph at the cursor and advances, wrapping at column 80 and scrolling at line 25.
void WriteGlyph(int c)
{
    screen.cells[screen.row][screen.column] = static_cast<uint8_t>(c);
    Record(static_cast<char>(c));
    if (screen.column < screenColumns - 1)
        ++screen.column;
    else
        LineDown();
}

}  // namespace

Backend& ActiveBackend()
{
    return *activeBackend;
}

void UseBackend(Backend* backend)
{
    activeBackend = backend;
}

void ResetConsole()
{
    std::memset(screen.cells, ' ', sizeof screen.cells);
    screen.row = 0;
    screen.column = 0;
    lineHistory.clear();
    inputEnded = false;
    literalLines = false;
    echoingExit = false;
    exitEcho.clear();
    coprocessorPresent = true;
}

void ClearScreen()
{
    std::memset(screen.cells, ' ', sizeof screen.cells);
    screen.row = 0;
    screen.column = 0;
}

void ClearLine()
{
    std::memset(screen.cells[screen.row], ' ', screenColumns);
    screen.column = 0;
}

namespace {

// Index of the first of data[i..limit) that is a stop or new-line marker or a NUL, else limit.
// Eight characters are tested at once: a byte of x ^ b is 0 where x holds b, and (y - 1...1) & ~y
// has the high bit of its lowest such byte set (higher ones may show falsely; only the lowest counts).
size_t RunEnd(const char* data, size_t i, size_t limit, char stop, char newLine)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    const uint64_t stops = ones * static_cast<unsigned char>(stop);
    const uint64_t newLines = ones * static_cast<unsigned char>(newLine);
    for (; i + 8 <= limit; i += 8) {
        uint64_t x;
        std::memcpy(&x, data + i, sizeof x);
        const uint64_t a = x ^ stops, b = x ^ newLines;
        const uint64_t found = ((x - ones) & ~x) | ((a - ones) & ~a) | ((b - ones) & ~b);
        if (found & highs) return i + static_cast<size_t>(__builtin_ctzll(found & highs) / 8);
    }
    while (i < limit && data[i] != stop && data[i] != newLine && data[i] != '\0') ++i;
    return i;
}

}  // namespace

// The text is copied a run at a time: each run ends at a marker, a NUL, the text's end or the end
// of the screen line.
void PutText(std::string_view text)
{
    const auto [stop, newLine, start] = TakeMarkers(text);
    const char* const data = text.data();
    const size_t size = text.size();
    size_t i = start;
    while (i < size) {
        const size_t room = static_cast<size_t>(screenColumns - screen.column);
        const size_t limit = size - i < room ? size : i + room;
        const size_t end = RunEnd(data, i, limit, stop, newLine);
        const size_t n = end - i;
        std::memcpy(&screen.cells[screen.row][screen.column], data + i, n);
        if (echoingExit) exitEcho.append(data + i, n);
        screen.column += static_cast<int>(n);
        i = end;
        if (screen.column == screenColumns) {
            LineDown();
            // a line of exactly 80 characters followed by its new-line marker moves down only once
            if (i < size && data[i] == newLine) {
                Record('\n');
                return;
            }
            continue;
        }
        if (i == size) return;
        const char c = data[i];
        if (c == stop || c == '\0') return;
        LineDown();  // the new-line marker
        Record('\n');
        return;
    }
}

void PutLine(const char* line)
{
    PutText(std::string_view(line, lineLength));
}

// A run is copied at a time, up to the end of the screen line; a line that ends there moves down once.
void PutLiteralLine(std::string_view line)
{
    size_t i = 0;
    while (i < line.size()) {
        const size_t n = std::min(line.size() - i, static_cast<size_t>(screenColumns - screen.column));
        uint8_t* cells = &screen.cells[screen.row][screen.column];
        std::memcpy(cells, line.data() + i, n);
        for (void* nul = std::memchr(cells, '\0', n); nul != nullptr; nul = std::memchr(cells, '\0', n))
            *static_cast<uint8_t*>(nul) = ' ';  // a NUL is rare: each is looked for from the start
        if (echoingExit) exitEcho.append(reinterpret_cast<const char*>(cells), n);
        screen.column += static_cast<int>(n);
        i += n;
        if (screen.column == screenColumns) {
            LineDown();
            if (i == line.size()) {
                Record('\n');
                return;
            }
        }
    }
    LineDown();
    Record('\n');
}

void NewLine()
{
    PutText("<");
}

void TeletypeChar(int c)
{
    switch (c) {
    case '\r':  // CR: column 1 of the same line
        screen.column = 0;
        break;
    case '\n':  // LF: down one line, scrolling at the bottom
        if (screen.row == screenRows - 1)
            ScrollUp();
        else
            ++screen.row;
        Record('\n');
        break;
    case '\b':  // BS: one column left
        if (screen.column > 0) --screen.column;
        break;
    case '\a':  // BEL
        Tone(800, 2);  // through the console, so the text before the bell is drawn first
        break;
    default:
        WriteGlyph(c & 0xFF);
        break;
    }
}

void TeletypeText(std::string_view text)
{
    for (char c : text) TeletypeChar(static_cast<unsigned char>(c));
}

namespace {

// One key after presenting the screen for this reason; the end of input ends the run.
int ReadKeyAfter(PresentReason reason)
{
    ActiveBackend().Present(screen, reason);
    int key = ActiveBackend().ReadKey();
    if (key == endOfInput) throw InputEnded{};
    return key & ~keyWithoutCharacter;
}

}  // namespace

int GetKey()
{
    return ReadKeyAfter(PresentReason::KeyWait);
}

int GetKeyEcho()
{
    int key = GetKey();
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    TeletypeChar(key);
    return key;
}

bool KeyPressed()
{
    Backend& backend = ActiveBackend();
    backend.Present(screen, PresentReason::Refresh);
    if (!backend.KeyWaiting()) return false;
    backend.ReadKey();  // the key only stops a run; it is not kept, even at the end of input
    return true;
}

int ReadLine(char* buffer, int maxLength)
{
    if (maxLength > 255) return 1;
    if (screen.column + maxLength >= screenColumns) return 2;
    int held = 0;
    // one wait for the whole line: the keys typed into the field only refresh the display
    for (PresentReason reason = PresentReason::LineStart;; reason = PresentReason::Refresh) {
        int key = ReadKeyAfter(reason);
        if (key == keyEnter) {
            LineDown();
            FillBytes(buffer + held, maxLength - held, ' ');
            return 0;
        }
        if (key == keyBackspace) {
            if (held > 0) {
                --held;
                --screen.column;
                screen.cells[screen.row][screen.column] = ' ';
            }
            continue;
        }
        if (held >= maxLength || screen.column == screenColumns - 1) continue;
        buffer[held++] = static_cast<char>(key);
        screen.cells[screen.row][screen.column] = static_cast<uint8_t>(key);
        ++screen.column;
    }
}

namespace {

// The line editor's view of the screen: the text is drawn from a start cell and may wrap onto the
// following lines; scrolling moves the start up.
struct EditField {
    int startRow;
    int startColumn;
    int drawn = 0;  // characters drawn last time, so that a shorter text blanks the rest
};

void CursorAt(const EditField& field, int offset)
{
    int cell = field.startRow * screenColumns + field.startColumn + offset;
    screen.row = cell / screenColumns;
    screen.column = cell % screenColumns;
    if (screen.row < 0) screen.row = 0;
}

void Redraw(EditField& field, const std::string& text, size_t cursor)
{
    // make room at the bottom for the whole text and the cursor behind it
    int last = field.startRow * screenColumns + field.startColumn + static_cast<int>(text.size());
    while (last / screenColumns >= screenRows) {
        ScrollUp();
        --field.startRow;
        last -= screenColumns;
    }
    CursorAt(field, 0);
    int width = static_cast<int>(text.size()) > field.drawn ? static_cast<int>(text.size()) : field.drawn;
    for (int i = 0; i < width; ++i) {
        int cell = field.startRow * screenColumns + field.startColumn + i;
        if (cell < 0 || cell >= screenRows * screenColumns) continue;
        uint8_t c = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(i)]) : ' ';
        screen.cells[cell / screenColumns][cell % screenColumns] = c;
    }
    field.drawn = static_cast<int>(text.size());
    CursorAt(field, static_cast<int>(cursor));
}

// Enter: the cursor goes behind the text, the line into the answer buffer and the history (a blank
// line or a repeat of the last one is not kept).
void TakeLine(const EditField& field, const std::string& text)
{
    CursorAt(field, static_cast<int>(text.size()));
    LineDown();
    FillBytes(session.lineBuffer, lineLength, ' ');
    MoveBytes(session.lineBuffer, text.data(), static_cast<int>(text.size()));
    if (TrimmedLength(text.data(), static_cast<int>(text.size())) > 0 &&
        (lineHistory.empty() || lineHistory.back() != text)) {
        lineHistory.push_back(text);
        if (lineHistory.size() > historyLimit) lineHistory.erase(lineHistory.begin());
    }
}

// A key other than Enter in the line editor: it edits the text, moves the cursor or recalls a line
// of the history (recall: its index, the history's size for the line being typed).
void EditLine(int key, bool hasCharacter, std::string& text, size_t& cursor, size_t& recall)
{
    if (!hasCharacter) {
        // a function, cursor or editing key: the editing keys act, the others are refused
        switch (key) {
        case keyDelete:
            if (cursor < text.size()) text.erase(cursor, 1);
            break;
        case keyLeft:
            if (cursor > 0) --cursor;
            break;
        case keyRight:
            if (cursor < text.size()) ++cursor;
            break;
        case keyHome:
            cursor = 0;
            break;
        case keyEnd:
            cursor = text.size();
            break;
        case keyUp:
        case keyDown:
            if (key == keyUp && recall > 0) --recall;
            else if (key == keyDown && recall < lineHistory.size()) ++recall;
            else break;
            text = recall < lineHistory.size() ? lineHistory[recall] : std::string();
            cursor = text.size();
            break;
        default:
            ErrorTone();
            break;
        }
    } else {
        switch (key) {
        case keyBackspace:
        case 127:
            if (cursor > 0) text.erase(--cursor, 1);
            break;
        case keyEscape:
            text.clear();
            cursor = 0;
            break;
        default:
            // printable characters and the upper half of the code page; other control keys do nothing
            if (key < ' ' || key > 255 || text.size() >= static_cast<size_t>(lineLength)) break;
            text.insert(cursor++, 1, static_cast<char>(key));
            break;
        }
    }
}

}  // namespace

int ReadConsoleLine()
{
    Backend& backend = ActiveBackend();
    EditField field{screen.row, screen.column};
    std::string text;
    size_t cursor = 0;
    size_t recall = lineHistory.size();
    backend.Present(screen, PresentReason::LineStart);
    for (;;) {
        int key = backend.ReadKey();
        if (key == endOfInput) {
            inputEnded = true;
            return 1;
        }
        bool hasCharacter = (key & keyWithoutCharacter) == 0;
        key &= ~keyWithoutCharacter;
        if (key == keyEnter) {
            TakeLine(field, text);
            return 0;
        }
        if (literalLines) {
            // every key up to the line end is a character of the line, the first 80 kept
            if (text.size() < static_cast<size_t>(lineLength)) text.push_back(static_cast<char>(key));
            cursor = text.size();
            Redraw(field, text, cursor);
            backend.Present(screen, PresentReason::Refresh);
            continue;
        }
        EditLine(key, hasCharacter, text, cursor, recall);
        Redraw(field, text, cursor);
        backend.Present(screen, PresentReason::Refresh);
    }
}

bool ConsoleInputEnded()
{
    return inputEnded;
}

void SetLiteralConsoleLines(bool literal)
{
    literalLines = literal;
}

void WaitToContinue()
{
    PutText("tap the space bar to continue_");
    GetKey();
    ClearLine();
}

void Tone(int frequency, int ticks)
{
    ticks &= 0xFF;
    if (frequency != 0 && frequency < 19) frequency = 19;
    ActiveBackend().Present(screen, PresentReason::Refresh);
    ActiveBackend().Tone(frequency, ticks);
}

void ErrorTone()
{
    Tone(32, 10);
}

bool HasMathCoprocessor()
{
    return coprocessorPresent;
}

void SetCoprocessorForTest(bool present)
{
    coprocessorPresent = present;
}

void SetCommandLine(const std::string& text)
{
    commandLine = text;
}

void CommandLineWord(int n, char* buffer)
{
    FillBytes(buffer, commandWordLength, ' ');
    // the first character is the blank after the program name
    size_t i = 1;
    int word = 1;
    while (i < commandLine.size() && commandLine[i] != '\r' && word < n) {
        if (commandLine[i] == ' ' || commandLine[i] == ',') ++word;
        ++i;
    }
    if (word != n) return;
    for (int k = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == ' ' || c == ',' || c == '\r') break;
        if (k < commandWordLength) buffer[k++] = c;
    }
}

void BeginExitEcho()
{
    echoingExit = true;
    exitEcho.clear();
}

void EndExitEcho()
{
    echoingExit = false;
    exitEcho.clear();
}

bool EchoingExit()
{
    return echoingExit;
}

const std::string& ExitEcho()
{
    return exitEcho;
}

}  // namespace brona::detail
