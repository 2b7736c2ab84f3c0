#include "text/numbers.h"

namespace brona::detail {

namespace {

// One number being read: sign, mantissa, fraction, exponent and the integer part for a repeat count.
struct Number {
    int sign = 0;             // 0 none, +1, -1
    int digits = 0;           // mantissa digits read
    bool point = false;
    bool exponentLetter = false;
    bool exponentSign = false;
    bool exponentNegative = false;
    int exponentDigits = 0;
    int exponent = 0;         // 0..38
    float value = 0.0f;
    float scale = 1.0f;
    int integerPart = 0;      // only used as a repeat count
};

// The state of one call: the text, how far it is read, and a repeat in progress.
struct Scan {
    const char* text;
    int length;
    int slots;                // values wanted
    int position = 0;         // characters consumed
    bool repeating = false;
    int repeatCount = 0;      // slots the repeated value still fills
    float repeatValue = 0.0f;
};

// How the characters of a field ended.
enum class FieldEnd {
    character,  // at a character that does not belong to it, or at the end of the text
    comma,      // at a ',' before any digit: an empty field
    error,      // an exponent above 38, or a repeat count below 1 or behind a minus
};

// What the slot does after its field.
enum class SlotEnd { next, last, error };

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsSeparator(char c) { return c == ',' || c == ':' || c == '=' || c == '#'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// A digit of the mantissa or the exponent. False for an exponent that would pass 38.
bool TakeDigit(Number& num, int d)
{
    if (num.exponentLetter) {
        if (num.exponent > 3 || 10 * num.exponent + d > 38) return false;
        num.exponent = 10 * num.exponent + d;
        ++num.exponentDigits;
    } else if (!num.point) {
        num.value = 10.0f * num.value + static_cast<float>(d);
        if (num.integerPart <= 10) num.integerPart = 10 * num.integerPart + d;
        ++num.digits;
    } else {
        // each step is rounded to float
        num.scale = num.scale / 10.0f;
        float step = static_cast<float>(d) * num.scale;
        num.value = num.value + step;
        ++num.digits;
    }
    return true;
}

// Reads the characters of one field into num: until the first mantissa digit blanks, one sign and
// one separator; then the mantissa, its fraction and its exponent, or a repeat count and its value.
// The character that ends the field is not consumed.
FieldEnd ReadField(Scan& scan, Number& num, bool firstSlot)
{
    bool separatorSeen = false;
    for (;;) {
        ++scan.position;
        if (scan.position > scan.length) break;
        char c = scan.text[scan.position - 1];
        if (num.digits == 0) {
            if (c == ' ') continue;
            if (IsSign(c)) {
                if (num.sign != 0) break;
                num.sign = c == '-' ? -1 : 1;
                continue;
            }
            if (IsSeparator(c) && !separatorSeen) {
                if (c == ',' && firstSlot) {
                    --scan.position;
                    return FieldEnd::comma;
                }
                separatorSeen = true;
                continue;
            }
        }
        if (c == '.') {
            // a point behind the exponent letter is still the number's point and its digits go on
            // into the exponent: 1E2.5 is 1E25, one number that ranges refuse, not 100 and 0.5
            if (num.point) break;
            num.point = true;
            continue;
        }
        if (IsExponentLetter(c)) {
            if (num.exponentLetter) break;
            num.exponentLetter = true;
            continue;
        }
        if (IsSign(c) && num.exponentLetter && !num.exponentSign && num.exponentDigits == 0) {
            num.exponentSign = true;
            num.exponentNegative = c == '-';
            continue;
        }
        if (c >= '0' && c <= '9') {
            if (!TakeDigit(num, c - '0')) return FieldEnd::error;
            continue;
        }
        if (c == '*') {
            if (scan.slots == 1 || scan.repeating) break;
            if (num.integerPart < 1 || num.sign < 0) return FieldEnd::error;
            // the value that follows fills this slot and the next ones
            scan.repeatCount = num.integerPart;
            scan.repeating = true;
            num = Number();
            continue;
        }
        break;
    }
    --scan.position;
    bool atComma = scan.position < scan.length && scan.text[scan.position] == ',';
    return num.digits == 0 && atComma ? FieldEnd::comma : FieldEnd::character;
}

// Multiplies (divides, for a negative exponent) by 10 as many times as the exponent says, in float.
void ApplyExponent(Number& num)
{
    for (int e = 0; e < num.exponent; ++e)
        num.value = num.exponentNegative ? num.value / 10.0f : num.value * 10.0f;
}

// Stores the field's number in its slot (0-based), or settles a field without digits: an empty
// field before a comma keeps 0, the end of the text ends the values, anything else is an error.
SlotEnd StoreField(Scan& scan, const Number& num, FieldEnd end, int slot, float* values)
{
    if (num.digits > 0) {
        values[slot] = num.sign < 0 ? -num.value : num.value;
        if (scan.repeating) {
            scan.repeatValue = values[slot];
            if (--scan.repeatCount == 0) scan.repeating = false;
        }
        return SlotEnd::next;
    }
    if (end == FieldEnd::comma) return SlotEnd::next;  // the comma becomes the next slot's separator
    if (slot == 0) return SlotEnd::error;
    if (scan.position >= scan.length) return SlotEnd::last;
    return SlotEnd::error;
}

}  // namespace

void ParseNumbers(const char* text, int length, int16_t& position, float* values, int16_t& count,
                  int16_t& error)
{
    error = 0;
    position = 0;
    int n = count;
    bool returnCount = n < 0;
    if (n == 0) {
        error = 1;
        return;
    }
    if (n < 0) n = -n;
    int k = 0;  // slots read
    auto finish = [&](bool failed) {
        if (failed) error = 1;
        if (returnCount) count = static_cast<int16_t>(k);
    };
    if (length < 1) {
        finish(true);
        return;
    }
    for (int i = 0; i < n; ++i) values[i] = 0.0f;

    Scan scan{text, length, n};
    bool failed = false;
    for (int slot = 0; slot < n; ++slot) {
        if (scan.repeating) {
            values[slot] = scan.repeatValue;
            if (--scan.repeatCount == 0) scan.repeating = false;
            k = slot + 1;
            continue;
        }
        Number num;
        FieldEnd end = ReadField(scan, num, slot == 0);
        if (end == FieldEnd::error) {
            // the slot whose field failed is not counted
            failed = true;
            break;
        }
        ApplyExponent(num);
        SlotEnd next = StoreField(scan, num, end, slot, values);
        if (next == SlotEnd::error) {
            failed = true;
            break;
        }
        if (next == SlotEnd::last) break;
        k = slot + 1;
    }
    position = static_cast<int16_t>(scan.position);
    finish(failed);
}

}  // namespace brona::detail
