#pragma once
// How the grey-level window shows a level: one decimal ("123.4"), or the "not available" text for a
// level that is not above 0 or was not measured.

#include <QString>

#include <cstdint>
#include <optional>

QString GreyLevelText(std::optional<double> level);
// The live measurement's message value: ten times the level.
QString GreyLevelTextOfMessage(std::intptr_t tenths);
