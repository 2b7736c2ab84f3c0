/*
 * Runs the console from a queue of scripted keys and records the screens, tones and exit lines in
 * members that can be inspected afterwards.
 */
#include <string>

#include "shell/backends.h"

namespace brona::detail {

MemoryBackend::MemoryBackend(const std::string& keyBytes)
{
    AddKeys(keyBytes);
}

void MemoryBackend::AddKeys(const std::string& keyBytes)
{
    // The unsigned cast keeps byte 0xFF at 255 rather than -1, which is endOfInput.
    for (char c : keyBytes) keys.push_back(c == '\n' ? 13 : static_cast<unsigned char>(c));
}

void MemoryBackend::AddKey(int code)
{
    keys.push_back(code >= keyExtended ? code | keyWithoutCharacter : code);
}

void MemoryBackend::Present(const Screen& shown, PresentReason reason)
{
    if (reason == PresentReason::Refresh) return;
    std::string entry = TranscriptEntry(shown);
    // Only consecutive repeats are dropped; a screen that returns later is recorded again.
    if (entry != lastEntry) {
        transcript += entry;
        lastEntry = entry;
    }
}

int MemoryBackend::ReadKey()
{
    if (nextKey >= keys.size()) return endOfInput;
    return keys[nextKey++];
}

bool MemoryBackend::KeyWaiting()
{
    ++keyWaitingCalls;
    // Ignores the queue: with 3, calls one and two give false, later ones true; 0 disables it.
    return keyWaitingFromCall > 0 && keyWaitingCalls >= keyWaitingFromCall;
}

void MemoryBackend::Tone(int frequency, int ticks)
{
    ++tones;  // no sound and no waiting in tests
    lastFrequency = frequency;
    lastTicks = ticks;
}

void MemoryBackend::Finish(const Screen& shown, const std::string& lines)
{
    Present(shown, PresentReason::End);
    finished = true;
    exitLines = lines;
}

}  // namespace brona::detail
