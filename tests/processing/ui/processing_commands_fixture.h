#pragma once
// The Image and Process commands in an image window of the whole application: the fixture and
// helpers their tests share (a window made from an OpenCV picture, the Undo/Redo pane's rows, a
// command run with its modal dialog driven).

#include "config/display_helpers.h"
#include "controls/ui/color_button.h"
#include "controls/ui/num_edit.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/counting_attachment.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "processing/curve_spline.h"
#include "processing/dib_grey.h"
#include "processing/dib_tone.h"
#include "processing/filter_sheet_step.h"
#include "processing/kernel_grid.h"
#include "processing/ui/adjust_dialog.h"
#include "processing/ui/auto_clipping.h"
#include "processing/ui/choice_dialog.h"
#include "processing/ui/curve_dialog.h"
#include "processing/ui/enhance_specs.h"
#include "processing/ui/filter_sheet.h"
#include "processing/ui/geometry_dialogs.h"
#include "processing/ui/kernel_editor.h"
#include "processing/ui/level_dialogs.h"
#include "processing/ui/pseudo_colour_dialog.h"
#include "sdk/lngx/lngx.h"
#include "sdk/pixwork/pxwk_bm3d.h"
#include "sdk/pixwork/pxwk_enhance.h"
#include "sdk/pixwork/pxwk_restore.h"
#include "support/main_app_fixture.h"
#include "support/test_images.h"
#include "support/test_support.h"
#include "view/ui/scope_view.h"
#include "view/ui/undo_pane.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

using testsupport::MatOf;
using testsupport::SameImage;

inline std::unique_ptr<PackedDib> DibOf(const cv::Mat& picture) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(picture.cols, picture.rows, 24));
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(dib->topRow(y), picture.ptr(y), std::size_t(picture.cols) * 3);
    return dib;
}

// A picture with every tone, so that lookup tables show everywhere.
inline cv::Mat Picture(int width = 64, int height = 48) {
    cv::Mat picture(height, width, CV_8UC3);
    cv::randu(picture, 0, 256);
    return picture;
}

class ProcessingCommandsTest : public MainAppFixture {
protected:
    ProcessingCommandsTest() : MainAppFixture("ScopeProcessingTest") {}

    CScopeView* NewImage(const cv::Mat& picture) {
        auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
        if (!frame)
            return nullptr;
        frame->View()->AttachImage(DibOf(picture));
        main().mdiArea()->setActiveSubWindow(frame);
        testsupport::Pump();
        return frame->View();
    }
    int HistoryRows() {
        auto* pane = main().findChild<UndoPane*>();
        return pane ? pane->List()->rowCount() : -1;
    }
    QString NewestLabel() {
        auto* pane = main().findChild<UndoPane*>();
        if (!pane || pane->List()->rowCount() == 0)
            return {};
        QTableWidgetItem* item = pane->List()->item(pane->List()->rowCount() - 1, 2);
        return item ? item->text() : QString();
    }
    // What the window draws: a dialog's preview over the picture, else the picture.
    cv::Mat Shown(CScopeView* view) { return MatOf(*view->Document().Shown()).clone(); }

    // Runs a command whose modal dialog the step drives once it is shown.
    template <class Dialog> void RunWithDialog(unsigned id, std::function<void(Dialog&)> step) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            step(*dialog);
        });
        Run(id);
        EXPECT_TRUE(seen) << "the dialog opened";
    }
};
