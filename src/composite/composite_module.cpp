/*
 * Ties focus stacking to the host's life: the start-up step sets the frame opener and wisdom file
 * before it starts the dispatcher, and the shutdown step stops it.
 */
#include "composite/composite_module.h"

#include "composite/edf_fftw_wisdom.h"
#include "composite/edf_frame_files.h"
#include "composite/edf_service.h"
#include "config/user_cache_folder.h"
#include "sdk/imagefile/fotrix.h"

#include <QFile>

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
        // Without a cache folder no wisdom file is set, and the dispatcher starts all the same.
        if (const QString folder = UserCacheFolder(); !folder.isEmpty())
            edf_set_fftw_wisdom_file(std::filesystem::path(QFile::encodeName(folder).toStdString()) /
                                     "fftw-wisdom");
        edf_dispatcher_start();
        return true;
    });
    host.AddShutdownStep(ShutdownStep::EdfDispatcher, [] { edf_dispatcher_stop(); });
}
