/*
 * Holds the Image and Process menus as one constant table, which ProcessingModule::Start passes to
 * the host. A row either places a command or opens a submenu, and the tree arises from names: the
 * last field of one row is the first field of the rows beneath it. The table holds no behaviour;
 * the command ids in it are the ones Start registers with their callbacks, so an entry added here
 * needs a registration there.
 */
#include "processing/ui/processing_menus.h"

#include "platform/command_ids.h"

namespace {

using G = MenuGroup;

// A submenu row has command 0 and names the submenu at its end, as "mnu_process" leads to
// "mnu_colortoning", which in turn holds the gamma command. The names are joined by their text
// alone, so a renamed submenu must be changed in its own row and in every row below it. The third
// field rises in tens inside a group and starts again in the next: under "mnu_imageadjust" it runs
// 10 to 70, then 10 to 30. A new entry can thus go between two others without renumbering them.
constexpr MenuEntry kProcessingMenus[] = {
    {kMenuBar, G::BarImage, 0, 0, MenuShown::Always, "mnu_image"},
    {kMenuBar, G::BarProcess, 0, 0, MenuShown::Always, "mnu_process"},

    {"mnu_image", G::ImageSubmenus, 10, 0, MenuShown::Always, "mnu_imagemode"},
    {"mnu_image", G::ImageSubmenus, 20, 0, MenuShown::Always, "mnu_imageadjust"},
    {"mnu_image", G::ImageSubmenus, 30, 0, MenuShown::Always, "mnu_imagerotate"},
    {"mnu_image", G::ImageGeometry, 10, cmd::ID_IMAGE_CROP},
    {"mnu_image", G::ImageGeometry, 20, cmd::ID_IMAGE_SIZE},

    {"mnu_imagemode", G::ImageMode, 10, cmd::ID_PROCESS_COLOR_QUANTIZE},
    {"mnu_imagemode", G::ImageMode, 20, cmd::ID_PROCESS_GRAY_SCALE},

    {"mnu_imageadjust", G::ImageAdjust, 10, cmd::ID_PROCESS_BRIGHTNESS_CONTRAST},
    {"mnu_imageadjust", G::ImageAdjust, 20, cmd::ID_PROCESS_COLOR},
    {"mnu_imageadjust", G::ImageAdjust, 30, cmd::ID_PROCESS_HMS},
    {"mnu_imageadjust", G::ImageAdjust, 40, cmd::ID_PROCESS_CURVE},
    {"mnu_imageadjust", G::ImageAdjust, 50, cmd::ID_PROCESS_FILTER_COLOR},
    {"mnu_imageadjust", G::ImageAdjust, 60, cmd::ID_PROCESS_EXTRACT_COLOR},
    {"mnu_imageadjust", G::ImageAdjust, 70, cmd::ID_IMAGE_INVERT},
    {"mnu_imageadjust", G::ImageAutoAdjust, 10, cmd::ID_PROCESS_AUTO_LEVEL},
    {"mnu_imageadjust", G::ImageAutoAdjust, 20, cmd::ID_PROCESS_AUTO_CONTRAST},
    {"mnu_imageadjust", G::ImageAutoAdjust, 30, cmd::ID_PROCESS_AUTO_CORRECTION},

    {"mnu_imagerotate", G::ImageRotate, 10, cmd::ID_ROTATE_90},
    {"mnu_imagerotate", G::ImageRotate, 20, cmd::ID_ROTATE_180},
    {"mnu_imagerotate", G::ImageRotate, 30, cmd::ID_ROTATE_270},
    {"mnu_imagerotate", G::ImageRotate, 40, cmd::ID_ROTATE_ARBITRARY},
    {"mnu_imagerotate", G::ImageFlip, 10, cmd::ID_FLIP_HORIZONTAL},
    {"mnu_imagerotate", G::ImageFlip, 20, cmd::ID_FLIP_VERTICAL},

    {"mnu_process", G::ProcessToning, 10, 0, MenuShown::Always, "mnu_colortoning"},
    {"mnu_colortoning", G::ColorToning, 10, cmd::ID_PROCESS_GAMMA},
    {"mnu_process", G::ProcessFilters, 10, cmd::ID_PROCESS_FILTER},
    {"mnu_process", G::ProcessFilters, 20, cmd::ID_PROCESS_PSEUDO_COLOR},
    {"mnu_process", G::ProcessFilters, 30, cmd::ID_PROCESS_RANGE},
    {"mnu_process", G::ProcessFilters, 40, cmd::ID_PROCESS_BINARY},
    {"mnu_process", G::ProcessFurther, 10, cmd::ID_PROCESS_NON_LOCAL_MEANS},
    {"mnu_process", G::ProcessFurther, 20, cmd::ID_PROCESS_BM3D},
    {"mnu_process", G::ProcessFurther, 30, cmd::ID_PROCESS_BILATERAL},
    {"mnu_process", G::ProcessFurther, 40, cmd::ID_PROCESS_ADAPTIVE_WIENER},
    {"mnu_process", G::ProcessFurther, 50, cmd::ID_PROCESS_HISTOGRAM_EQUALIZATION},
    {"mnu_process", G::ProcessFurther, 60, cmd::ID_PROCESS_LAPLACIAN_SHARPEN},
    {"mnu_process", G::ProcessFurther, 70, cmd::ID_PROCESS_UNSHARP_MASK},
    {"mnu_process", G::ProcessFurther, 80, cmd::ID_PROCESS_DECOLORIZATION},
    {"mnu_process", G::ProcessFurther, 90, cmd::ID_PROCESS_EDGE_PRESERVING_SMOOTH},
    {"mnu_process", G::ProcessFurther, 100, cmd::ID_PROCESS_DETAIL_ENHANCE},
    {"mnu_process", G::ProcessFurther, 110, cmd::ID_PROCESS_LOCAL_COLOR_CORRECTION},
    {"mnu_process", G::ProcessFurther, 120, cmd::ID_PROCESS_AMSR},
    {"mnu_process", G::ProcessFurther, 130, cmd::ID_PROCESS_DEINTERLACE},
    {"mnu_process", G::ProcessFurther, 140, cmd::ID_PROCESS_WHITE_BALANCE},
};

} // namespace

// The span points into the constant array, which lives as long as the program, so the host may
// keep it.
std::span<const MenuEntry> ProcessingMenuTable() {
    return kProcessingMenus;
}
