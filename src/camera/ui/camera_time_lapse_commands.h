#pragma once
// Time Lapse (in astronomy mode, the automatic capture): starts a series of shots of the current
// camera window, or stops the one running; its entry says which and is checked while one runs.

class ModuleHost;

void RegisterTimeLapseCommands(ModuleHost& host);
