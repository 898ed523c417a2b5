#include "composite/composite_module.h"

#include "composite/edf_frame_files.h"
#include "composite/edf_service.h"
#include "sdk/imagefile/fotrix.h"

#include <filesystem>

namespace {

// Focus-stacking file jobs read their frames through the image-file library.
PackedDib OpenEdfFrameFile(const wchar_t* path) {
    ImageFileInfo info{};
    return Fotrix_Open(std::filesystem::path(path), &info);
}

} // namespace

void CompositeModule::Start(ModuleHost& host) {
    host.AddStartupStep(StartupStep::EdfDispatcher, [] {
        edf_set_frame_opener(&OpenEdfFrameFile);
        edf_dispatcher_start();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::EdfDispatcher, [] { edf_dispatcher_stop(); });
}
