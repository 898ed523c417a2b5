#pragma once
// Integer scaling as the Win32 MulDiv does it: a x b / c with a 64-bit intermediate, rounded to the
// nearest integer with halves away from zero; -1 when c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);
