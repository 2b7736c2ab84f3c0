#include "shell/numbers.h"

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

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsSeparator(char c) { return c == ',' || c == ':' || c == '=' || c == '#'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

}  // namespace

void ParseNumbers(const char* text, int length, int16_t& position, float* values, int16_t& count,
                  int16_t& error)
{
    error = 0;
    position = 0;
    int k = 0;
    int n = count;
    bool returnCount = n < 0;
    auto finish = [&] {
        if (returnCount) count = static_cast<int16_t>(k);
    };
    if (n == 0) {
        error = 1;
        return;
    }
    if (n < 0) n = -n;
    if (length < 1) {
        error = 1;
        finish();
        return;
    }
    for (int i = 0; i < n; ++i) values[i] = 0.0f;

    bool repeating = false;
    int repeatCount = 0;
    float repeatValue = 0.0f;
    auto fail = [&] {
        --k;
        error = 1;
        finish();
    };

    for (;;) {
        ++k;
        if (repeating) {
            values[k - 1] = repeatValue;
            if (--repeatCount == 0) repeating = false;
            if (k == n) break;
            continue;
        }
        Number num;
        bool separatorSeen = false;
        char ender = '\0';  // the character that ended the field; NUL for the end of the text
        bool failed = false;
        for (;;) {
            ++position;
            if (position > length) break;
            char c = text[position - 1];
            if (num.digits == 0) {
                // until the first mantissa digit: blanks, one sign and one separator
                if (c == ' ') continue;
                if (IsSign(c)) {
                    if (num.sign != 0) {
                        ender = c;
                        break;
                    }
                    num.sign = c == '-' ? -1 : 1;
                    continue;
                }
                if (IsSeparator(c) && !separatorSeen) {
                    if (c == ',' && k == 1) {
                        ender = c;
                        break;
                    }
                    separatorSeen = true;
                    continue;
                }
            }
            if (c == '.') {
                // a point behind the exponent letter ends the number: its digits would go to the
                // exponent, so that 1E2.5 would read as 1E25
                if (num.point || num.exponentLetter) {
                    ender = c;
                    break;
                }
                num.point = true;
                continue;
            }
            if (IsExponentLetter(c)) {
                if (num.exponentLetter) {
                    ender = c;
                    break;
                }
                num.exponentLetter = true;
                continue;
            }
            if (IsSign(c) && num.exponentLetter && !num.exponentSign && num.exponentDigits == 0) {
                num.exponentSign = true;
                num.exponentNegative = c == '-';
                continue;
            }
            if (c >= '0' && c <= '9') {
                int d = c - '0';
                if (num.exponentLetter) {
                    if (num.exponent > 3 || 10 * num.exponent + d > 38) {
                        failed = true;
                        break;
                    }
                    num.exponent = 10 * num.exponent + d;
                    ++num.exponentDigits;
                } else if (!num.point) {
                    num.value = 10.0f * num.value + static_cast<float>(d);
                    if (num.integerPart <= 10) num.integerPart = 10 * num.integerPart + d;
                    ++num.digits;
                } else {
                    num.scale = num.scale / 10.0f;
                    float step = static_cast<float>(d) * num.scale;
                    num.value = num.value + step;
                    ++num.digits;
                }
                continue;
            }
            if (c == '*') {
                if (n == 1 || repeating) {
                    ender = c;
                    break;
                }
                if (num.integerPart < 1 || num.sign < 0) {
                    failed = true;
                    break;
                }
                repeatCount = num.integerPart;
                repeating = true;
                num = Number();  // the value that follows fills this slot and the next ones
                continue;
            }
            ender = c;
            break;
        }
        if (failed) {
            fail();
            return;
        }
        --position;  // the character that ended the field starts the next slot

        if (num.exponent > 0) {
            for (int e = 0; e < num.exponent; ++e)
                num.value = num.exponentNegative ? num.value / 10.0f : num.value * 10.0f;
        }
        if (num.digits > 0) {
            if (num.sign < 0) num.value = -num.value;
            values[k - 1] = num.value;
            if (repeating) {
                repeatValue = num.value;
                if (--repeatCount == 0) repeating = false;
            }
        } else if (ender == ',') {
            // the slot keeps 0 and the comma becomes the next slot's separator
        } else if (k == 1) {
            fail();
            return;
        } else if (position >= length) {
            --k;
            break;
        } else {
            fail();
            return;
        }
        if (k == n) break;
    }
    finish();
}
