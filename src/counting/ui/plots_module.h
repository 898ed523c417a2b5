#pragma once
// Counting and plots in the main window: the Histogram, Profile and Surface Plot commands of image
// windows in the Image menu, the profile window, the live histogram pane (astronomy), and the
// plots' services for the image and camera windows.

#include "counting/histogram_plot.h"
#include "counting/live_histogram_target.h"
#include "counting/profile_plot.h"
#include "counting/ui/profile_window.h"
#include "platform/module_host.h"

#include <QObject>
#include <QPointer>

#include <memory>

class PlotImageSource;

class CHistogramPane;

class PlotsModule final : public Module,
                          public ProfilePlot,
                          public HistogramPlot,
                          public LiveHistogramTarget {
public:
    // The active image comes from the image windows' documents, which this folder does not see; a
    // live window's pixels from the camera module's service.
    explicit PlotsModule(std::unique_ptr<PlotImageSource> documents);
    ~PlotsModule() override;
    void Start(ModuleHost& host) override;
    void Stop() override;

    void RefreshProfile(QObject* window) override;
    // Another child window became active: a shown profile follows it.
    void ActiveWindowChanged();
    bool ShowHistogram(const PackedDib* image, QObject* window) override;
    void SetHistogramCamera(NativeCameraInterface* camera, int sourceKind) override;

    CProfileDlg* profileWindow() const { return profile_; }

private:
    void RunProfile();
    CommandState ProfileState() const;
    CommandState HistogramState() const;
    CommandState SurfaceState() const;

    std::unique_ptr<PlotImageSource> source_;
    ModuleHost* host_ = nullptr;
    QPointer<CProfileDlg> profile_;
    QPointer<CHistogramPane> pane_;
    NativeCameraInterface* camera_ = nullptr;
    int sourceKind_ = 0;
    // The profile's connections to the image views and the measurement events; its end disconnects
    // them.
    std::unique_ptr<QObject> followViews_;
    QMetaObject::Connection activation_;
};
