#pragma once
// The Stitch and EDF commands on a camera window: they open the live window of their kind on it,
// and while that window runs they stop it, keeping the composite. Only one live window runs at a
// time.

#include "composite/live_composite_feed.h"

class ModuleHost;

// Whether the command would start or stop a live window now.
bool LiveCompositeCommandApplies(ModuleHost& host, LiveCompositeKind kind);
// Starts or stops the live window; false when the command is not about a live window.
bool RunLiveCompositeCommand(ModuleHost& host, LiveCompositeKind kind);
