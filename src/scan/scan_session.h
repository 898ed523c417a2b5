#pragma once
// One scanner session over SANE, walking the acquisition states of the scanning standard the program
// grew up with: 1 nothing loaded, 2 library started (sane_init), 3 device list usable, 4 a device open
// (sane_open), 5 the device enabled (the scan dialog accepted), 6 a page ready to transfer
// (sane_start), 7 a page transferring (sane_read). CloseDownTo walks back one state at a time; a
// failing step reports its error code and the caller closes down to the state it started from.

#include "scan/scan_page.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

struct ScanDevice {
    QString name; // what sane_open takes ("test:0")
    QString vendor;
    QString model;
    QString type;
};

// An option the scan dialog offers: its current value and the values it takes.
struct ScanChoice {
    QString name;  // "mode", "resolution", "source"
    QString title; // the backend's words
    QString value;
    QStringList values; // empty for a free number within min..max
    int min = 0;
    int max = 0;
};

enum class ScanError {
    CannotStart = 0,   // the SANE library could not be started
    CannotOpen = 1,    // the device could not be opened or refused its options
    CannotEnable = 2,  // the device could not be made ready
    OptionOutside = 3, // an option was set outside state 4
};

enum class PageResult { Page, NoMorePages, Cancelled, Failed };

struct ScannedPage {
    PageResult result = PageResult::Failed;
    PackedDib image;
    QString failure; // why, for Failed
};

class ScanSession {
public:
    ScanSession() = default;
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    int state() const { return state_; }
    // Told of every failing step with its code.
    std::function<void(ScanError)> onError;

    bool IsAvailable();
    bool LoadDsm(); // state 2
    bool OpenDsm(); // state 3
    std::vector<ScanDevice> Devices();
    // Opens the device (the first one when the name is empty): state 4.
    bool OpenSource(const QString& deviceName);
    QString OpenDeviceName() const { return openName_; }
    // The device's mode, resolution and source, for the scan dialog.
    std::vector<ScanChoice> Choices();
    // Sets an option by name from text (a number, a word of its list, "yes"/"no"); only in state 4.
    bool SetOption(const QString& name, const QString& value);
    // The scan dialog was accepted: state 5.
    bool Enable();
    // Starts and reads one page (states 6 and 7 on the calling thread, a worker); back in 5 afterwards.
    ScannedPage ReadPage();
    // Stops a page being read, from any thread; ReadPage then answers Cancelled.
    void Cancel();
    // Whether the open device feeds sheets (its source names a feeder): pages follow until none is left.
    bool FeedsSheets();

    bool CloseDownTo(int target);

private:
    bool Step();
    void SetState(int state) { state_ = state; }

    std::atomic<int> state_{1};
    void* handle_ = nullptr; // SANE_Handle
    QString openName_;
    std::atomic<bool> cancelled_{false};
    int available_ = 0; // 0 unknown, 1 yes, -1 no
};
