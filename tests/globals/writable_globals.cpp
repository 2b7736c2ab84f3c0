// A fixture for the globals check: one object of each writable kind it must report, and two
// read-only tables it must pass. Each is used, so that none is optimised away.
#include <cstdint>

namespace {

int callCount;           // a namespace-scope counter
float lazyTable[4];      // a table built on first use...
bool lazyTableBuilt;     // ...behind its flag
constexpr float constantTable[4] = {1.0f, 2.0f, 3.0f, 4.0f};
const char* const messageTable[] = {"first", "second"};  // pointers: read-only once relocated

}  // namespace

int exportedCounter;
thread_local int perThreadCounter;

float LazyValue(int i)
{
    ++callCount;
    if (!lazyTableBuilt) {
        for (int k = 0; k < 4; ++k) lazyTable[k] = constantTable[k] * 2.0f;
        lazyTableBuilt = true;
    }
    return lazyTable[i & 3] + constantTable[(i + 1) & 3];
}

const char* Message(int i)
{
    return messageTable[i & 1];
}

int& FunctionLocalCounter()
{
    static int count = 0;
    return count;
}

// Initialised on the first call, so it comes with a guard variable.
int& GuardedValue(int seed)
{
    static int value = seed * 3;
    return value;
}

// The program's own code is in a namespace: its objects are reported by their qualified names.
namespace brona::detail {

int namespacedCounter;

int& NamespacedLocalCounter()
{
    static int count = 0;
    return count;
}

}  // namespace brona::detail

int Counters()
{
    return ++exportedCounter + ++perThreadCounter + ++brona::detail::namespacedCounter +
           ++brona::detail::NamespacedLocalCounter();
}
