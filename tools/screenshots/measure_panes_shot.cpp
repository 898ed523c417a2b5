// The main window with a picture measured by two lines that form one composite object of a
// user-defined type, selected: the Properties pane shows the composite's name and the rows its
// scripted calculations give. Or, on the same picture calibrated, the length dialog that Measure >
// Scale Bar opens.
#include "shots.h"

#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/user_lists.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMdiArea>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

PackedDib GreyPicture() {
    PackedDib image = PackedDib::Create(800, 600, 24);
    for (int y = 0; y < 600; ++y)
        std::memset(image.topRow(y), 60 + y * 150 / 599, std::size_t(image.stride()));
    return image;
}

// A "Crossing lines" type of two lines with two scripted results over its members.
void DefineCrossingLines() {
    UserLists& lists = MeasureLists();
    lists.objectTypes.push_back({"shot-crossing", QStringLiteral("Crossing lines"), {DT_LINE, DT_LINE}});
    const auto addResult = [&lists](const char* guid, const char* name, const char* script) {
        lists.columns.push_back({std::string(guid) + "-column", QString::fromLatin1(name), false});
        CustomCalculation calculation;
        calculation.guid = guid;
        calculation.code = script;
        calculation.columnGuid = std::string(guid) + "-column";
        calculation.drawType = DT_MEAOBJ;
        calculation.objectTypeGuid = "shot-crossing";
        lists.calculations.push_back(calculation);
    };
    addResult("shot-total", "Total length", "function main(o, i) return o[1].length + o[2].length end");
    addResult("shot-ratio", "Length ratio", "function main(o, i) return o[1].length / o[2].length end");
}

} // namespace

bool ShootMeasurePanes(const QString& what, const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 800});
    PostScopeMessage(&frame, msg::MSG_OPEN_DIB, 0, 0,
                     MakePayload(std::make_unique<PackedDib>(GreyPicture())));
    WaitUntil([&] { return !frame.mdiArea()->subWindowList().isEmpty(); }, 5000);
    auto* window = qobject_cast<CScopeFrame*>(frame.mdiArea()->activeSubWindow());
    if (!window) {
        std::fprintf(stderr, "screenshots: no image window\n");
        return false;
    }
    if (what == u"scale-bar-length") {
        window->View()->SetImageCalibration(1e6); // a pixel a micrometre
        SetCurrentLengthUnit(4);                  // micrometres
        bool written = false;
        // The dialog is modal: it is drawn and closed from inside its own event loop.
        QTimer::singleShot(800, [&written, &path] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                written = dialog->grab().save(path);
                dialog->reject();
            }
        });
        frame.RunCommand(cmd::ID_MEASURE_SCALE_BAR);
        if (!written)
            std::fprintf(stderr, "screenshots: no length dialog written to %s\n", qPrintable(path));
        SendScopeMessage(window, msg::MSG_CLOSE_FRAME, 0, 0);
        frame.close();
        core.ExitInstance(0);
        return written;
    }
    DefineCrossingLines();
    LayerSet& set = window->View()->Document().Layers();
    CLayer* layer = set.AddLayer(nullptr);
    std::vector<Shape*> members;
    for (const RECT& ends : {RECT{150, 200, 550, 420}, RECT{180, 450, 600, 160}}) {
        auto line = std::make_unique<Rect>(kRectLine, ends);
        line->complete = true;
        members.push_back(line.get());
        layer->AddShape(std::move(line));
    }
    layer->groups().push_back(ShapeGroup{"shot-crossing", true, members, QStringLiteral("Crossing 1"), {}});
    // The pane shares its place with others: its tab comes to the front.
    if (QDockWidget* properties = frame.pane(pane::Properties)) {
        properties->show();
        properties->raise();
    }
    WaitUntil([] { return false; }, 300);
    set.ShowSelectionMarks(true);
    SelectWithGroup(set, members.front(), false);
    WaitUntil([] { return false; }, 600);
    const bool written = frame.grab().save(path);
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    SendScopeMessage(window, msg::MSG_CLOSE_FRAME, 0, 0);
    WaitUntil([] { return false; }, 100);
    frame.close();
    core.ExitInstance(0);
    return written;
}
