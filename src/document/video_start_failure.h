#pragma once
// The text shown when a camera or video source could not start. The main window's video side and
// the camera session both report with it.

#include <QString>

#include <cstdint>

// A failed start as the main window is told of it: the source's name and what the source received
// before it gave up (a stream's container and codec; may be empty).
struct VideoStartFailure {
    QString sourceName;
    QString detail;
};

// "%s\n%s": what a failure code means (with the detail where the code has one), and the source's
// name.
QString VideoStartFailureText(std::uint32_t code, const QString& sourceName, const QString& detail = {});
