// The three backends. main chooses one; tests use the memory backend.
#pragma once

#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/console.h"

namespace brona::detail {

// Terminal: ncursesw on standard input and output. Returns nullptr when the terminal cannot be
// started. Installs the handlers that end the run cleanly on Ctrl-C, SIGTERM and SIGHUP.
Backend* MakeTerminalBackend();

// Headless: keys are the bytes of inFd (CR, LF or CR LF is Enter), a transcript goes to outFd.
Backend* MakeHeadlessBackend(int inFd, int outFd);

// The transcript entry of a screen: its 25 lines without trailing blanks, trailing empty lines
// dropped, then a line holding one form feed. Each cell is the UTF-8 of the code page 437 glyph
// that the terminal shows for it, so no control byte of user text reaches a terminal.
std::string TranscriptEntry(const Screen& screen);

// Memory: keys from a list given by the test; the screen, tones and transcript are inspected directly.
class MemoryBackend : public Backend {
public:
    MemoryBackend() = default;
    // Typed characters: '\n' and '\r' are Enter, bytes 128 to 255 code page characters.
    explicit MemoryBackend(const std::string& keyBytes);
    void AddKeys(const std::string& keyBytes);
    // A key as the keyboard gives it: below 128 a character, from 128 on a key without one
    // (128 + scan code: keyUp, keyLeft, F1 as 128 + 59).
    void AddKey(int code);

    void Present(const Screen& screen, PresentReason reason) override;
    int ReadKey() override;
    bool KeyWaiting() override;
    void Tone(int frequency, int ticks) override;
    void Finish(const Screen& screen, const std::string& exitLines) override;

    std::vector<int> keys;
    size_t nextKey = 0;
    int tones = 0;                  // tones sounded
    int lastFrequency = -1;         // Hz, of the last tone
    int lastTicks = -1;             // clock ticks, of the last tone
    std::string transcript;         // as the headless backend would have written it
    std::string lastEntry;
    bool finished = false;
    std::string exitLines;
    // Answer true to the key test from this call on (counted from 1); 0 = never.
    int keyWaitingFromCall = 0;
    int keyWaitingCalls = 0;
};

}  // namespace brona::detail
