// Arbitrary answer lines through the number parser: never a fault, position and count in range, and
// no value stored beyond the slots asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/numbers.h"

using namespace brona::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // the first byte chooses the count, -10..10; the rest is the line
    int16_t count = static_cast<int16_t>(static_cast<int>(data[0] % 21) - 10);
    const int requested = count < 0 ? -count : count;
    char text[256];
    size_t length = size - 1 > sizeof text ? sizeof text : size - 1;
    std::memcpy(text, data + 1, length);
    // one slot more than can be asked for, to see that no value lands beyond the count
    float values[11];
    const float untouched = -12345.0f;
    for (float& v : values) v = untouched;
    int16_t position = 0;
    int16_t error = 0;
    ParseNumbers(text, static_cast<int>(length), position, values, count, error);
    if (position < 0 || position > static_cast<int16_t>(length)) std::abort();
    if (error != 0 && error != 1) std::abort();
    if (requested > 0 && (count < 0 || count > requested)) std::abort();
    for (int i = requested; i < 11; ++i)
        if (values[i] != untouched) std::abort();
    return 0;
}
