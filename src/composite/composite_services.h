#pragma once
// The colour-composite window, destroyed at exit when it is open.

inline void DestroyColorCompositeWindow() {}
