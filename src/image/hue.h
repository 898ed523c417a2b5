#pragma once
// One step of the HLS-to-RGB conversion of Foley and van Dam ("Computer Graphics: Principles and
// Practice", the HLS double hexcone): the level of one channel from the two bounds m1 <= m2 and the
// channel's hue.

// The channel's byte level 0..255 at the hue in degrees (one turn either side is folded back),
// rounded to the nearest level: truncation would make a colour taken to HLS and back come out one
// level darker whenever the arithmetic lands a hair below a whole level.
int HueToRgbLevel(double m1, double m2, double hue);
