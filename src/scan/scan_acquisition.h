#pragma once
// Acquire: open the chosen scanner, let the user set its options, read pages (each page of a sheet
// feeder until it is empty) and hand every page on; whatever happens, the session goes back to the
// state it started in.

#include "scan/scan_session.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using ScanOptionValues = std::vector<std::pair<QString, QString>>;

// What the program asks of the scanner before its dialog shows; the defaults leave the scanner's own
// settings (nothing in the program changes them yet).
struct ScanNegotiation {
    int transferCount = 0; // pages to take at most; 0: as many as the scanner gives
    QString mode;          // the scanner's mode name ("Gray", "Color"); empty: its own
    int resolution = 0;    // dots per inch; 0: its own
};

struct AcquireSteps {
    // The scan dialog: the option values to scan with, or nothing when the user closed it.
    std::function<std::optional<ScanOptionValues>(const std::vector<ScanChoice>&)> chooseOptions;
    // Reads one page (a worker behind a progress dialog in the window; directly in tests).
    std::function<ScannedPage(ScanSession&)> readPage;
    std::function<void(PackedDib)> openPage;
    std::function<void(const QString&)> reportFailure;
    // Asked (by the question's translation key) when a negotiated value is refused: true goes on
    // with the scanner's own value.
    std::function<bool(const QString&)> continueAnyway;
    ScanNegotiation negotiation;
};

// The number of pages handed on.
int AcquirePages(ScanSession& session, const QString& deviceName, const AcquireSteps& steps);
