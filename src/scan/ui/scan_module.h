#pragma once
// Scanners in microscope mode: Twain: Select Device... chooses the SANE scanner (kept in the
// profile), Twain: Acquire... scans with it and opens every page in an image window. Acquire waits
// while a camera window is open.

#include "platform/module_host.h"
#include "scan/scan_acquisition.h"

#include <memory>

class ScanModule final : public Module {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    ScanSession& session() { return *session_; }

private:
    void SelectDevice(ModuleHost& host);
    void Acquire(ModuleHost& host);

    std::unique_ptr<ScanSession> session_;
    // Nothing changes these yet: Acquire leaves the scanner's own settings.
    ScanNegotiation negotiation_;
};

// Reads one page on a worker while a progress dialog offers Cancel.
ScannedPage ReadPageWithProgress(ScanSession& session, QWidget* parent);
