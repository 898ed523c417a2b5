#pragma once
// The modeless line-profile window, destroyed with the main window.

inline void DestroyProfileDialog() {}
