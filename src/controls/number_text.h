#pragma once
// The rules of the numeric edit: whether a text is one number within a range, how many decimals a
// value shows, and a spin step clamped to the range.

#include <QString>

#include <limits>

enum class NumberCheck : int {
    InRange = 0,    // a number within the range
    OutOfRange = 1, // a number outside the range
    NotANumber = 2, // not exactly one number (empty, trailing letters, ...)
    SignOnly = 3,   // a lone '+' or '-': typing in progress
};

struct NumberRange {
    float minimum = std::numeric_limits<float>::lowest();
    float maximum = std::numeric_limits<float>::max();
};

// Reads the text as one number followed by nothing but blanks ("1e3" is 1000).
NumberCheck CheckNumberText(const QString& text, const NumberRange& range, float* value = nullptr);
// The decimals a value needs as "%G" prints it, never fewer than the current ones.
int DecimalsFor(float value, int currentDecimals);
QString FormatNumber(float value, int decimals);
// value + steps x step, held inside the range.
float StepValue(float value, int steps, float step, const NumberRange& range);
// The error text a failed check shows (empty for the codes that show none); not translated.
QString NumberCheckMessage(NumberCheck code);
