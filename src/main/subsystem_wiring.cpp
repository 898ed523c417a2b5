/*
 * Connects the image-file library, the format table, the profile and the measurement views by
 * passing each call straight on. SaveFileFormats writes back the table that BuildFileFormats
 * filled, so it comes later.
 */
#include "main/subsystem_wiring.h"

#include "composite/edf_frame_files.h"
#include "files/image_file_formats.h"
#include "mainframe/file_format_table.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"
#include "view/ui/view_measurements.h"

#include <filesystem>

namespace {

PackedDib OpenEdfFrameFile(const wchar_t* path) {
    // The file details stay in this local; only the frame goes back.
    ImageFileInfo info{};
    return Fotrix_Open(std::filesystem::path(path), &info);
}

} // namespace

void InstallEdfFrameOpener() {
    edf_set_frame_opener(&OpenEdfFrameFile);
}

void BuildFileFormats(bool astronomy) {
    BuildFileFormatTable(FileFormatTable(), ListImageFileFormats(), astronomy, AppProfile());
}

void SaveFileFormats() {
    SaveFileFormatTable(FileFormatTable(), AppProfile());
}

void InstallMeasureViewHooks() {
    InstallMeasurementViewHooks();
}
