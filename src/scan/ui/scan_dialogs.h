#pragma once
// The scanner's two dialogs: the device list of Select Device, and the scan dialog Acquire shows in
// the scanner's own place (mode, resolution, source; Scan and Close).

#include "scan/scan_acquisition.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QListWidget;

class ScanDeviceDialog : public QDialog {
public:
    // current: the device chosen before, selected when it is still there.
    ScanDeviceDialog(const std::vector<ScanDevice>& devices, const QString& current,
                     QWidget* parent = nullptr);
    QString chosen() const;

private:
    QListWidget* list_ = nullptr;
};

class ScanOptionsDialog : public QDialog {
public:
    ScanOptionsDialog(const QString& deviceName, const std::vector<ScanChoice>& choices,
                      QWidget* parent = nullptr);
    ScanOptionValues values() const;

private:
    std::vector<std::pair<QString, QComboBox*>> boxes_;
};
