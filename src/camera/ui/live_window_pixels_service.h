#pragma once
// The camera module's LiveWindowPixels: a live image window's capture read at single points.

class ModuleHost;

void OfferLiveWindowPixels(ModuleHost& host);
