// What the modules wire into the running application in place of main: the measurement events
// service with the panes in their order, the toolbar boxes' tables, the file-format table's start-up
// and exit, the focus-stacking error box and where focus stacking keeps the FFT planner's choices.
#include "composite/edf_service.h"
#include "config/user_cache_folder.h"
#include "files/auto_names.h"
#include "files/file_format_table.h"
#include "mainframe/main_host.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/toolbar_boxes.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"
#include "measure/panes/ui/measure_list_model.h"
#include "measure/panes/ui/measure_pane.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/message_counter.h"
#include "support/picture_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

namespace {

using testsupport::Pump;

class ModuleWiringAppTest : public PictureAppFixture {
protected:
    ModuleWiringAppTest() : PictureAppFixture("ScopeModuleWiringTest") {}

    QComboBox* Box(unsigned id) { return main().toolbarBoxes().box(id); }
};

// Edit > Paste of objects announces ShapesAdded once; the measurement list has its new rows before
// the observers hear, and the application hears last with the pasted window.
TEST_F(ModuleWiringAppTest, PastedObjectsReachTheMeasurementListBeforeTheObserversAndTheApplicationLast) {
    MeasureEvents* events = TheMainHost().Find<MeasureEvents>();
    ASSERT_EQ(events, &TheMeasureEvents()) << "the measurement module offers the service";
    MeasurePane* list = nullptr; // a plain widget class: found by its C++ type
    for (QWidget* w : main().findChildren<QWidget*>())
        if (auto* pane = dynamic_cast<MeasurePane*>(w))
            list = pane;
    ASSERT_NE(list, nullptr);

    CScopeView* from = OpenPicture(QStringLiteral("a.tif"));
    CScopeView* to = OpenPicture(QStringLiteral("b.tif"));
    ASSERT_TRUE(from && to);
    CLayer* source = from->Document().Layers().AddLayer(nullptr);
    for (int i = 0; i < 3; ++i)
        source->AddShape(std::make_unique<Rect>(kRectRectangle, RECT{10 + 20 * i, 10, 30 + 20 * i, 40}));
    Activate(from);
    Run(cmd::ID_EDIT_COPY);
    Activate(to);
    to->Document().Layers().AddLayer(nullptr);
    to->Document().Layers().SetCurrentLayer(0);
    Pump();
    const int rowsBefore = list->model().rowCount();

    std::string heard;
    int rowsAtLayerList = -1, rowsAtObservers = -1;
    QObject* applicationWindow = nullptr;
    QObject record;
    QObject::connect(events, &MeasureEvents::forLayerList, &record,
                     [&](LayerSet*, MeasureEvent code, const void*) {
                         if (code == MeasureEvent::ShapesAdded)
                             rowsAtLayerList = list->model().rowCount();
                     });
    QObject::connect(events, &MeasureEvents::observed, &record,
                     [&](LayerSet*, MeasureEvent code, const void*) {
                         if (code != MeasureEvent::ShapesAdded)
                             return;
                         rowsAtObservers = list->model().rowCount();
                         heard += "observers ";
                     });
    QObject::connect(events, &MeasureEvents::forApplication, &record,
                     [&](MeasureEvent code, QObject* window, const void*) {
                         if (code != MeasureEvent::ShapesAdded)
                             return;
                         applicationWindow = window;
                         heard += "application ";
                     });
    Run(cmd::ID_EDIT_PASTE);

    EXPECT_EQ(heard, "observers application ");
    EXPECT_EQ(rowsAtLayerList, rowsBefore) << "the layer list hears before the measurement list";
    EXPECT_EQ(rowsAtObservers, rowsBefore + 3) << "the measurement list has the pasted rows";
    EXPECT_EQ(applicationWindow, to);
}

// The unit box lists the measurement module's length units; a chosen unit becomes the current one
// and every window of the main window hears of it.
TEST_F(ModuleWiringAppTest, TheUnitBoxShowsTheMeasurementModulesUnitsAndChoosingOneReachesEveryWindow) {
    QComboBox* box = Box(cmd::ID_UNIT_COMBO);
    ASSERT_NE(box, nullptr);
    const UnitTable& units = LengthUnits();
    int inUse = 1;
    while (inUse < kUnitSlots && units[inUse].inUse)
        ++inUse;
    ASSERT_GT(inUse, 2) << "the default table has units besides pixels";
    ASSERT_EQ(box->count(), inUse);
    EXPECT_EQ(box->itemText(0), units[0].name);
    EXPECT_TRUE(box->itemText(1).startsWith(units[1].name));
    EXPECT_EQ(box->currentIndex(), CurrentLengthUnit());

    auto* deep = new testsupport::MessageCounter(msg::MSG_UNITS_CHANGED, main().mdiArea());
    const int chosen = CurrentLengthUnit() == 2 ? 1 : 2;
    box->setCurrentIndex(chosen);
    emit box->activated(chosen);
    Pump();
    EXPECT_EQ(CurrentLengthUnit(), chosen);
    EXPECT_EQ(deep->count, 1);
    delete deep;
}

// The magnification box lists the calibration module's table when the main window hears of a change.
TEST_F(ModuleWiringAppTest, TheMagnificationBoxListsTheCalibrationTable) {
    MagnificationTable& table = Magnifications();
    const MagnificationTable kept = table;
    table.Clear();
    table[0].name = QStringLiteral("4x");
    table[1].name = QStringLiteral("10x");
    table.SetCurrentIndex(1);
    SendScopeMessage(&main(), msg::MSG_MAGNIFICATION_CHANGED, 1, 0);
    QComboBox* box = Box(cmd::ID_MAGNIFICATION_COMBO);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3) << "the entries, then none";
    EXPECT_EQ(box->itemText(0), u"4x");
    EXPECT_EQ(box->itemText(1), u"10x");
    EXPECT_EQ(box->currentIndex(), 1);
    table = kept;
}

// The files module builds the format table at start-up and writes its switches back at exit.
TEST_F(ModuleWiringAppTest, TheFileFormatTableIsBuiltAtStartAndItsSwitchesStoredAtExit) {
    FileFormatTableType& table = FileFormatTable();
    ASSERT_FALSE(table[0].extension.isEmpty());
    EXPECT_EQ(IsExtensionEnabled(table, QStringLiteral("tft")), 1) << "microscope mode lists TFT";
    int tif = -1;
    for (int i = 0; i < kFileFormatTableSize && !table[std::size_t(i)].extension.isEmpty(); ++i)
        if (table[std::size_t(i)].extension == u"tif")
            tif = i;
    ASSERT_GE(tif, 0);
    table[std::size_t(tif)].enabled = 0;
    Exit();
    EXPECT_FALSE(
        settings::Get(AppProfile(), settings::Of(settings::kFileFormatEnabled, QStringLiteral("tif"))));
    EXPECT_TRUE(
        settings::Get(AppProfile(), settings::Of(settings::kFileFormatEnabled, QStringLiteral("png"))));
}

// A failed focus-stacking job's message shows the composite module's box over the main window.
TEST_F(ModuleWiringAppTest, AFocusStackingFailureShowsItsBox) {
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    closer.start(10);
    PostScopeMessage(&main(), msg::MSG_EDF_ERROR, -3, 0);
    for (int i = 0; i < 100 && shown.isEmpty(); ++i)
        Pump();
    EXPECT_EQ(shown, lngx_string("ids_memory"));
}

// The composite module keeps the FFT planner's choices in the user's cache folder: a focus-stacking
// job there writes them.
TEST_F(ModuleWiringAppTest, AFocusStackingJobKeepsTheFftPlannerChoicesInTheCacheFolder) {
    const QString kept = QDir(UserCacheFolder()).filePath(QStringLiteral("fftw-wisdom"));
    ASSERT_FALSE(UserCacheFolder().isEmpty());
    QFile::remove(kept);
    std::vector<PackedDib> frames;
    std::vector<const std::uint8_t*> bits;
    for (int k = 0; k < 2; ++k) {
        frames.push_back(PackedDib::Create(96, 64, 24));
        for (int y = 0; y < 64; ++y)
            for (std::size_t x = 0; x < frames.back().stride(); ++x)
                frames.back().row(y)[x] = std::uint8_t((x * 7 + y * 13) % 256);
        bits.push_back(frames.back().bits());
    }
    PackedDib out = PackedDib::Create(96, 64, 24);
    std::promise<std::int32_t> finalCode;
    const EdfCallback callback = [](std::uintptr_t result, std::uint32_t, std::int32_t, std::uintptr_t user,
                                    std::int32_t code) -> void* {
        if ((code == EDF_CODE_DONE && result != 0) || code < 0)
            reinterpret_cast<std::promise<std::int32_t>*>(user)->set_value(code);
        return nullptr;
    };
    EdfParams params;
    edf_start_buffers(bits.data(), bits.size(), 96, 64, edf_method_word(SinglePass, 0), &params, out.bits(),
                      callback, reinterpret_cast<std::uintptr_t>(&finalCode));
    ASSERT_EQ(finalCode.get_future().get(), EDF_CODE_DONE);
    edf_cancel(); // returns once the dispatcher is idle: the job's last step keeps the choices
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("(fftw-"));
}

// The files module reads the automatic names of captures in their start-up step and writes them back
// at exit.
TEST_F(ModuleWiringAppTest, TheFilesModuleReadsTheCaptureNamingAndWritesItAtExit) {
    settings::Put(AppProfile(), settings::kNamingPrefix, QStringLiteral("slide"));
    ASSERT_TRUE(TheMainHost().RunStartupStep(StartupStep::NamingSettings));
    EXPECT_EQ(TheCaptureNaming().prefix, u"slide");
    TheCaptureNaming().prefix = QStringLiteral("section");
    Exit();
    EXPECT_EQ(settings::Get(AppProfile(), settings::kNamingPrefix), u"section");
    TheCaptureNaming().prefix.clear();
}

} // namespace
