#pragma once
// The text shown when a camera or video source could not start. The main window's video side and
// the camera session both report with it.

#include <QString>

#include <cstdint>

// "%s\n%s": what a failure code means, and the source's name.
QString VideoStartFailureText(std::uint32_t code, const QString& sourceName);
