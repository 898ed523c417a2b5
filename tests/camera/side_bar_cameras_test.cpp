// The side bar as each simulated camera leaves it: the groups it lists all have controls, the
// exposure group is there for every camera that is adjusted from it, and every group fits the
// camera pane at its narrowest.
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_side_bar_view.h"
#include "camera/ui/side_bar_group.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

constexpr int kCameraPane = 21;

class SideBarCamerasTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        // The English texts the user reads, beside the test program: their widths are what must fit.
        lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
                  QStringLiteral("en"));
        SetFurtherSimulatedCamerasListed(true);
        LiveCameraFixture::SetUp();
        // Video devices and network cameras have no native camera object: the smallest size by index.
        CameraWindowController::SetStarterForTesting([](HVCORE h, QObject* frame) {
            vcore_set_esize(h, 2, 0);
            return vcore_start(h, frame, 2125, 0, 0, 0, 0);
        });
        EnumerateCameras();
        pane = main->pane(kCameraPane);
        ASSERT_NE(pane, nullptr);
        pane->show();
        pane->raise();
        // The narrowest the user can make the pane.
        main->resizeDocks({pane}, {pane->widget()->minimumWidth()}, Qt::Horizontal);
        Settle();
    }
    void TearDown() override {
        LiveCameraFixture::TearDown();
        SetFurtherSimulatedCamerasListed(false);
        lngx_init(QString(), QString());
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    // Opens the listed camera live and waits for the side bar's hand-over.
    bool Open(const QString& id) {
        const CameraWindowController* c = OpenCamera(id);
        const bool live = c && testsupport::WaitFor([&] {
                              return CameraPane().context.sourceKind == c->session().sourceKind;
                          });
        Settle();
        return live;
    }

    void CloseCameras() {
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
    }

    static std::vector<QString> SimulatedIds() {
        std::vector<QString> ids;
        for (const CameraDeviceInfo& row : Cameras().rows())
            if (row.id.startsWith(QLatin1String("sim:")))
                ids.push_back(row.id);
        return ids;
    }

    QDockWidget* pane = nullptr;
};

bool Listed(const CameraSideBarView& view, SidebarGroup group) {
    for (const SideBarGroupBox* box : view.Groups())
        if (box->groupId() == int(group))
            return true;
    return false;
}

// Whether the control shows its whole text: one line of it, or the lines a wrapping control needs.
bool TextFits(const QWidget& w) {
    if (w.hasHeightForWidth())
        return w.height() >= w.heightForWidth(w.width());
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->wordWrap() || label->width() >= label->sizeHint().width();
    if (const auto* check = qobject_cast<const QCheckBox*>(&w))
        return check->width() >= check->sizeHint().width();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 4;
    return true;
}

// Every camera's groups have controls; the exposure group is left out only for the trigger camera,
// whose exposure belongs to its trigger dialog.
TEST_F(SideBarCamerasTest, EveryListedGroupHasControlsAndPlainCamerasHaveTheirExposureGroup) {
    const std::vector<QString> ids = SimulatedIds();
    ASSERT_GE(ids.size(), 15u) << "the default and the further simulated cameras";
    for (const QString& id : ids) {
        ASSERT_TRUE(Open(id)) << id.toStdString();
        const CameraSideBarView* view = CameraPaneView();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->Groups().empty()) << id.toStdString();
        for (const SideBarGroupBox* box : view->Groups()) {
            const QWidget* body = box->content();
            ASSERT_NE(body, nullptr) << id.toStdString() << " group " << box->groupId();
            EXPECT_FALSE(body->findChildren<QWidget*>().isEmpty())
                << id.toStdString() << ": group " << box->groupId() << " opens empty";
        }
        const bool trigger = id == QLatin1String("sim:trigger");
        EXPECT_EQ(Listed(*view, SidebarGroup::ExposureGain), !trigger) << id.toStdString();
        CloseCameras();
    }
}

// Opens every group of every camera in the narrowest pane: each control lies inside the pane, each
// text fits its control, each slider is named by a label and the camera list names every camera in
// full.
TEST_F(SideBarCamerasTest, EveryGroupFitsTheNarrowestPane) {
    for (const QString& id : SimulatedIds()) {
        ASSERT_TRUE(Open(id)) << id.toStdString();
        CameraSideBarView* view = CameraPaneView();
        ASSERT_NE(view, nullptr);
        for (SideBarGroupBox* box : view->Groups())
            box->SetCollapsed(false);
        Settle();
        const int right = view->viewport()->width();
        std::vector<QWidget*> controls;
        for (SideBarGroupBox* box : view->Groups())
            for (QWidget* w : box->content()->findChildren<QWidget*>())
                if (w->isVisibleTo(view) && !w->objectName().startsWith(QLatin1String("qt_")))
                    controls.push_back(w);
        for (QWidget* w : view->cameraList()->content()->findChildren<QWidget*>())
            controls.push_back(w);
        for (QWidget* w : controls) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            const std::string where = id.toStdString() + " control " + w->objectName().toStdString() + " (" +
                                      w->metaObject()->className() + " \"" + text.toStdString() + "\")";
            const QPoint left = w->mapTo(view->viewport(), QPoint(0, 0));
            EXPECT_GE(left.x(), 0) << where;
            EXPECT_LE(left.x() + w->width(), right) << where << " runs past the pane's edge";
            EXPECT_TRUE(TextFits(*w)) << where << " cuts its text";
            if (qobject_cast<QSlider*>(w)) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                EXPECT_TRUE(a && !a->text(QAccessible::Name).isEmpty()) << where << " has no label";
            }
        }
        CloseCameras();
    }
}

} // namespace
