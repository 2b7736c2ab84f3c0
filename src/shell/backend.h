// The narrow seam between the console model and the host: present the model, read keys,
// test for a waiting key, sound the tone, and end.
#pragma once

#include <string>

namespace brona::detail {

struct Screen;

// Why the model is being presented; the headless transcript records only waits and the end.
// KeyWait and LineStart are waits for the user, Refresh only keeps a live display current.
enum class PresentReason { KeyWait, LineStart, Refresh, End };

constexpr int endOfInput = -1;  // ReadKey: the console's input has ended
// ReadKey adds this to the code of a key that gives no character (a function, cursor or editing
// key), so that the line editor can tell F1 (128 + 59) from a typed code page glyph (187).
constexpr int keyWithoutCharacter = 1 << 16;

class Backend {
public:
    virtual ~Backend() = default;
    virtual void Present(const Screen& screen, PresentReason reason) = 0;
    // Blocks for one key: its character code, keyWithoutCharacter + 128 + scan code for keys
    // without one, or endOfInput.
    virtual int ReadKey() = 0;
    // Does not block: true when a key is waiting (the key stays waiting).
    virtual bool KeyWaiting() = 0;
    // Sounds the tone and blocks for its duration in clock ticks (18.2 per second).
    virtual void Tone(int frequency, int ticks) = 0;
    // The run is over: restore the host console and show the lines the exit sequence wrote.
    virtual void Finish(const Screen& screen, const std::string& exitLines) = 0;
};

// The backend of this run; chosen once in main (tests install the memory backend).
Backend& ActiveBackend();
void UseBackend(Backend* backend);

}  // namespace brona::detail
