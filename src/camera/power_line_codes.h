#pragma once
// The power-line frequency choices of the side bar and the code each camera kind stores for them:
// native and network cameras 1 50 Hz, 0 60 Hz, 2 DC; a video device's driver control 1 50 Hz, 2 60 Hz,
// 0 DC; a bridge chip's property 0 50 Hz, 1 60 Hz, 2 DC.

#include <optional>

enum class PowerLineChoice { Hz50, Hz60, Dc };
enum class PowerLineCodes { NativeOrNetwork, VideoDriver, BridgeChip };

int PowerLineCode(PowerLineCodes codes, PowerLineChoice choice);
// The choice a stored code means; a bridge chip reads any other code as DC, the others as none.
std::optional<PowerLineChoice> PowerLineChoiceOf(PowerLineCodes codes, int code);
