// Where the image commands sit in the main window's menus: Mode, Adjust and Rotate submenus of
// the Image menu, Gamma under Color Toning in the Process menu, then Filter, Pseudo Color, Range and
// Binary; Manual first in Segmentation & Count.

#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "support/main_app_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <vector>

namespace {

class ProcessingMenusTest : public MainAppFixture {
protected:
    ProcessingMenusTest() : MainAppFixture("ScopeProcessingMenusTest") {}
    // The command ids of a menu's entries in order (0 for separators and submenus).
    std::vector<unsigned> Ids(const char* key) {
        std::vector<unsigned> ids;
        QMenu* menu = main().menuBar()->findChild<QMenu*>(QString::fromLatin1(key));
        if (!menu)
            return ids;
        for (QAction* a : menu->actions())
            ids.push_back(a->isSeparator() || a->menu() ? 0u : a->data().toUInt());
        return ids;
    }
    bool Holds(const char* key, unsigned id) {
        const std::vector<unsigned> ids = Ids(key);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(ProcessingMenusTest, ImageCommandsSitInTheirSubmenus) {
    using namespace cmd;
    EXPECT_EQ(Ids("mnu_imagemode"),
              (std::vector<unsigned>{ID_PROCESS_COLOR_QUANTIZE, ID_PROCESS_GRAY_SCALE}));
    for (unsigned id : {ID_PROCESS_BRIGHTNESS_CONTRAST, ID_PROCESS_COLOR, ID_PROCESS_HMS, ID_PROCESS_CURVE,
                        ID_PROCESS_FILTER_COLOR, ID_PROCESS_EXTRACT_COLOR, ID_IMAGE_INVERT,
                        ID_PROCESS_AUTO_LEVEL, ID_PROCESS_AUTO_CONTRAST})
        EXPECT_TRUE(Holds("mnu_imageadjust", id)) << id;
    EXPECT_EQ(Ids("mnu_imagerotate"),
              (std::vector<unsigned>{ID_ROTATE_90, ID_ROTATE_180, ID_ROTATE_270, ID_ROTATE_ARBITRARY, 0,
                                     ID_FLIP_HORIZONTAL, ID_FLIP_VERTICAL}));
    EXPECT_TRUE(Holds("mnu_image", ID_IMAGE_CROP));
    EXPECT_TRUE(Holds("mnu_image", ID_IMAGE_SIZE));
    EXPECT_EQ(Ids("mnu_colortoning"), std::vector<unsigned>{ID_PROCESS_GAMMA});
    const std::vector<unsigned> process = Ids("mnu_process");
    ASSERT_GE(process.size(), 6u);
    EXPECT_EQ(std::vector<unsigned>(process.begin() + 2, process.begin() + 6),
              (std::vector<unsigned>{ID_PROCESS_FILTER, ID_PROCESS_PSEUDO_COLOR, ID_PROCESS_RANGE,
                                     ID_PROCESS_BINARY}));
    // Segmentation & Count: Manual first.
    EXPECT_EQ(Ids("mnu_segmentation"),
              (std::vector<unsigned>{ID_COUNT_MANUAL, 0, ID_COUNT_WATERSHED, ID_COUNT_OTSU_DARK,
                                     ID_COUNT_OTSU_BRIGHT, ID_COUNT_RGB_HISTOGRAM, ID_COUNT_HSV_HISTOGRAM,
                                     ID_COUNT_COLOR_CUBE, 0, ID_COUNT_SPLIT_OBJECTS, 0, ID_COUNT_RESULT}));
    for (unsigned id : {ID_PROCESS_GAMMA, ID_PROCESS_BRIGHTNESS_CONTRAST, ID_PROCESS_CURVE})
        EXPECT_FALSE(Holds("mnu_process", id)) << id;
}

} // namespace
