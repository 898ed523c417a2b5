#pragma once
// The names under which the desktop knows the program: its desktop entries (without ".desktop") and
// its icon in the icon theme. The install rules use the same names for the files they install.

namespace desktop_ids {
inline constexpr char kMicroscopeEntry[] = "com.scopeimaging.Lumivora";
inline constexpr char kAstronomyEntry[] = "com.scopeimaging.LumivoraAstro";
inline constexpr char kProgramIcon[] = "com.scopeimaging.Lumivora";
} // namespace desktop_ids
