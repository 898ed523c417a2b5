#pragma once
// The checks and table edits behind the calibration dialogs (Calibrate..., Magnification... and its
// entry editor), kept apart from the widgets so that they are tested without them.

#include "measure/objects/magnification_table.h"

#include <QString>

#include <optional>

// A whole edit-box text read as a decimal number: white space at both ends is allowed, anything else
// left over is not a number.
std::optional<double> ReadNumberText(const QString& text);

// A typed magnification name as it is stored: a bare number gets an "X" ("40" becomes "40X"), a
// number with a lower-case "x" gets it in upper case; any other text stays as typed (trimmed).
QString NormalizeMagnificationName(const QString& typed);

// Whether an entry in use other than `except` has this name, compared without regard to the case of
// A to Z.
bool HasMagnificationName(const MagnificationTable& table, const QString& name, int except = -1);

// A name the dialogs accept: 1 to 31 characters.
bool IsValidMagnificationName(const QString& name);

// Pixels per metre from a line of `distance` image pixels that is `length` units long, or the key of
// the text that says why there is none.
struct CalibrationResult {
    double pixelsPerMetre = -1;
    const char* messageKey = nullptr; // null with a result
};
CalibrationResult CalibrationFromLine(double distance, double length, double unitsPerMetre);

// Puts a new entry into the first empty slot and makes it current; false (nothing changed) when every
// slot is in use.
bool AddMagnification(MagnificationTable& table, const QString& name, double pixelsPerMetre,
                      const QString& unitAbbreviation);
// Removes an entry in use; the later ones move up.
void DeleteMagnification(MagnificationTable& table, int index);
// Swaps two neighbours in use; false for an index outside the list.
bool SwapMagnifications(MagnificationTable& table, int first, int second);
// Whether a value is a calibration the entry editor takes (a normal single-precision magnitude).
bool IsStorableCalibration(double pixelsPerMetre);
