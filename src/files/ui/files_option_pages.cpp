/*
 * Hooks the file-format table into the program's life by handing the host callbacks: one fills the
 * shared table at start-up, one saves it at the ExitSettings step, and two make option pages when
 * asked.
 */
#include "files/ui/files_option_pages.h"

#include "config/app_identity.h"
#include "files/file_format_table.h"
#include "files/image_file_formats.h"
#include "files/ui/file_formats_page.h"
#include "files/ui/metadata_page.h"
#include "platform/profile.h"

void FilesOptionPagesModule::Start(ModuleHost& host) {
    const bool astronomy = Identity().astronomyMode;
    host.AddStartupStep(StartupStep::FileFormatTable, [] {
        BuildFileFormatTable(FileFormatTable(), ListImageFileFormats(), Identity().astronomyMode,
                             AppProfile());
        return true;
    });
    host.AddShutdownStep(ShutdownStep::ExitSettings,
                         [] { SaveFileFormatTable(FileFormatTable(), AppProfile()); });
    // The page factory holds a bare pointer to this member, so the module must outlive the pages
    // made from it.
    FileFormatSwitches* formats = &formats_;
    host.AddOptionPage({"ids_file", [formats, astronomy](QWidget* parent) {
                            return new CFilefmtPage(formats, astronomy, parent);
                        }});
    host.AddOptionPage(
        {"ids_meta", [astronomy](QWidget* parent) { return new CMetadataPage(astronomy, parent); }});
}
