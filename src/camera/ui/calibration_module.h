#pragma once
// The calibration commands: Measure > Calibrate..., a line dragged over a feature of known length,
// Units > Magnification... (Ctrl+M), the list of named calibrations, and Image > DPI..., the
// picture's dots per inch. Changes of the list are written to the user's
// ".magn" file at once and announced to the main window, whose magnification box lists them.

#include "camera/magnification_box_source.h"
#include "camera/ui/calibrate_dialog.h"
#include "platform/module_host.h"

#include <QPointer>

#include <functional>

class CDpiDlg;
class ImageWindow;
class CMagDlg;

class CalibrationModule final : public Module {
public:
    void Start(ModuleHost& host) override;

    // How the dialogs run; tests answer them (true: OK).
    std::function<bool(CMagDlg&)> runMagnificationDialog;
    std::function<bool(CDpiDlg&)> runDpiDialog;
    // The question before calibrating a picture shown below 100 % (the zoom in percent); true goes on.
    std::function<bool(double)> askZoomBelowOne;
    // The same for a live picture shown below 100 % (whole percent).
    std::function<bool(int)> askLiveZoomBelowOne;
    // Why a live picture cannot be calibrated now (reduced resolution, binning).
    std::function<void(const QString&)> inform;
    // The calibration dialog opened last, null once it closed (a window has one at a time).
    CCalibrateDlg* calibrationDialog() const { return calibrating_; }

private:
    void OpenCalibration(ModuleHost& host);
    // The refusals and questions before the line is placed; true goes on.
    bool MayCalibrate(const ImageWindow& view);
    QPointer<CCalibrateDlg> calibrating_;
    MagnificationTableBoxSource magnificationBox_;
};
