#include "files/ui/files_option_pages.h"

#include "config/app_identity.h"
#include "files/ui/file_formats_page.h"
#include "files/ui/metadata_page.h"

void FilesOptionPagesModule::Start(ModuleHost& host) {
    const bool astronomy = Identity().astronomyMode;
    FileFormatSwitches* formats = formats_;
    host.AddOptionPage({"ids_file", [formats, astronomy](QWidget* parent) {
                            return new CFilefmtPage(formats, astronomy, parent);
                        }});
    host.AddOptionPage(
        {"ids_meta", [astronomy](QWidget* parent) { return new CMetadataPage(astronomy, parent); }});
}
