/*
 * Draws a single image window into a picture file, inside a bare MDI area and without starting the
 * whole program. A generated pattern is attached to the view, grid lines, a scroll position and a
 * mouse position are set on it, and the area is grabbed after a short run of the event loop.
 */
#include "shots.h"

#include "platform/messages.h"
#include "platform/profile.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// A colour picture with steps across and down, so that scrolling and zoom show.
std::unique_ptr<PackedDib> Pattern(int width, int height) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib->topRow(y);
        for (int x = 0; x < width; ++x) {
            // The steps stay within a byte at 4000 x 3000: the last column gives 40 + 15 * 13 =
            // 235 and the last row 60 + 11 * 15 = 225.
            row[3 * x] = std::uint8_t(40 + (x / 250) * 13);
            row[3 * x + 1] = std::uint8_t(60 + (y / 250) * 15);
            row[3 * x + 2] = std::uint8_t(((x / 100 + y / 100) % 2) ? 200 : 90);
        }
    }
    return dib;
}

} // namespace

bool ShootImageWindow(const QString& path) {
    AppProfile().WriteInt(QStringLiteral("Ruler"), QStringLiteral("Grid"), 2);
    QMdiArea area;
    area.resize(960, 760);
    // The MDI area takes ownership in addSubWindow, so the frame is not deleted here.
    auto* frame = new CScopeFrame(FrameKind::Image, 130);
    area.addSubWindow(frame);
    frame->setGeometry(20, 20, 900, 700);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area)) {
        std::fprintf(stderr, "screenshots: the image window was never shown\n");
        return false;
    }
    frame->View()->AttachImage(Pattern(4000, 3000), {}, 4, 1);
    frame->View()->GridMarkers().SetGridLines({{GridLineFlags::Vertical, 1500, 0}, {0, 900, 0}});
    PostScopeMessage(frame, msg::MSG_FRAME_CREATED);
    frame->View()->horizontalScrollBar()->setValue(80);
    // The ruler message carries screen coordinates, so the viewport point is converted first.
    const QPoint global = frame->View()->viewport()->mapToGlobal(QPoint(300, 200));
    PostScopeMessage(frame, msg::MSG_RULER_MOUSE, global.x(), global.y());
    QTest::qWait(200);
    if (!area.grab().save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
