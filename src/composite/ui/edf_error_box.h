#pragma once
// The box a failed focus-stacking job shows in the main window (MSG_EDF_ERROR, posted when the job
// ends): its text and icon come from the failure code (edf_error_text.h).

class ModuleHost;

void RegisterEdfErrorBox(ModuleHost& host);
