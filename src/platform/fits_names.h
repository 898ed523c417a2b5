#pragma once
// The names FITS files go by. A pure name rule, kept low so that both the file subsystem and the
// start-up's command-line check decide the same way.

#include <QString>

// The open filter's patterns of FITS names, "*.fit;*.fits;...".
QString FitsNamePatterns();
// The names FITS files go by: .fit and .fits, and tile-compressed .fz (".fits.fz"); any case.
bool IsFitsName(const QString& path);
