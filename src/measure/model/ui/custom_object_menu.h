#pragma once
// Measure > Custom: one entry per user-defined composite object type, built each time the submenu
// opens, enabled and checked as the active image window answers for the type's command; a disabled
// "none" without types.

class ModuleHost;

// Puts the submenu into the Measure menu (before Calibrate...); nothing without that menu.
void HookCustomObjectMenu(ModuleHost& host);
