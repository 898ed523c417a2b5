// The plots: the line-profile window with a profile across a picture, the histogram dialog, the
// live histogram pane with a grey 4096-bin histogram, and the surface plot in each mode.
#include "shots.h"

#include "counting/plot_image_source.h"
#include "counting/ui/graph_control.h"
#include "counting/ui/histogram_ctrl.h"
#include "counting/ui/histogram_dialog.h"
#include "counting/ui/histogram_pane.h"
#include "counting/ui/profile_window.h"
#include "counting/ui/surface_dialog.h"
#include "image/packed_dib.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"

#include <QObject>
#include <QPixmap>

#include <cmath>
#include <cstdio>

namespace {

// Colour hills over a dark ground: every channel changes along a line.
PackedDib Hills(int w, int h) {
    // Two Gaussian hills: at 400 x 300, a peaks at (120, 120) and b at (280, 180), falling to 1/e
    // about 57 and 40 pixels away. The weights keep the bytes in range even where a and b are both
    // 1: at most 230, 200 and 250, so the casts cannot wrap.
    PackedDib image = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.topRow(y);
        for (int x = 0; x < w; ++x) {
            const double a =
                std::exp(-((x - w * 0.3) * (x - w * 0.3) + (y - h * 0.4) * (y - h * 0.4)) / (w * w * 0.02));
            const double b =
                std::exp(-((x - w * 0.7) * (x - w * 0.7) + (y - h * 0.6) * (y - h * 0.6)) / (w * w * 0.01));
            row[3 * x] = std::uint8_t(30 + 200 * b);
            row[3 * x + 1] = std::uint8_t(20 + 120 * a + 60 * b);
            row[3 * x + 2] = std::uint8_t(40 + 210 * a);
        }
    }
    return image;
}

// Hands the profile window pointers to its own members, so a source must outlive the window it
// feeds. The plain QObject serves only as the identity of the active window.
class HillsSource : public PlotImageSource {
public:
    QObject window;
    PackedDib image = Hills(400, 300);
    LayerSet layers{nullptr, {}};
    QObject* ActiveWindow() override { return &window; }
    const PackedDib* ActiveImage() override { return &image; }
    LayerSet* ActiveLayers() override { return &layers; }
};

bool Save(QWidget& widget, const QString& path) {
    widget.show();
    // The condition never holds, so the event loop runs for the full 300 ms and the widget can lay
    // out and paint before the grab.
    WaitUntil([] { return false; }, 300);
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "screenshots: %s could not be written\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

bool ShootPlots(const QString& what, const QString& path) {
    if (what == u"profile-window") {
        HillsSource source;
        // The same size as the picture HillsSource builds; the two must change together.
        source.layers.SetImageRect({0, 0, 400, 300});
        CLayer* layer = source.layers.AddLayer(nullptr);
        // The line passes close to both hills: at x = 120 it is at y = 104 and at x = 280 at y =
        // 196, each about 16 pixels from a peak, so the profile shows two bumps.
        layer->AddShape(std::make_unique<Rect>(kRectLine, RECT{10, 40, 390, 260}));
        // The layer owns the shape; the selection gets a raw pointer, valid only while the shape
        // stays in the layer.
        source.layers.selection().selected = {layer->shapes().back().get()};
        source.layers.selection().currentItem = 0;
        CProfileDlg window(source);
        window.resize(640, 360);
        window.ShowFor(&source.window);
        return Save(window, path);
    }
    if (what == u"histogram-dialog") {
        CHisDlg dialog(Hills(400, 300));
        dialog.SelectChannel(1);
        return Save(dialog, path);
    }
    if (what == u"histogram-pane") {
        CHistogramPane pane;
        pane.resize(700, 180);
        std::vector<std::uint32_t> grey(4096);
        // A bell curve on a floor of 10: bin 1200 holds 1010, bin 1700 holds 377 and the last bins
        // hold 10.
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = std::uint32_t(1000 * std::exp(-std::pow((double(i) - 1200) / 500, 2)) + 10);
        pane.control()->SetChannels(grey, {}, {});
        return Save(pane, path);
    }
    if (what.startsWith(u"surface-")) {
        // "surface-quads" has no case below: it shows the mode the dialog starts in.
        C3DDlg dialog(Hills(320, 240));
        if (what == u"surface-lines")
            dialog.SetMode(0);
        else if (what == u"surface-triangles")
            dialog.SetMode(2);
        else if (what == u"surface-false-colour")
            dialog.SetTrueColour(false);
        else if (what == u"surface-lit")
            dialog.SetLighting(true);
        // Set for every surface picture, so axes appear in "surface-axes" alone, whatever the
        // dialog starts with.
        dialog.SetAxesShown(what == u"surface-axes");
        if (what == u"surface-axes")
            dialog.ToggleExpand();
        return Save(dialog, path);
    }
    std::fprintf(stderr, "screenshots: no plot called %s\n", qPrintable(what));
    return false;
}
