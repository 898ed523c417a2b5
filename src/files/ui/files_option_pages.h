#pragma once
// The file-format table and the preferences pages of the image-file subsystem: the table is built at
// start-up from the image-file library's formats and the profile's switches and written back at
// exit; the File formats page edits it, the Metadata page the metadata fields. Both modes.

#include "files/file_format_table_switches.h"
#include "platform/module_host.h"

class FilesOptionPagesModule final : public Module {
public:
    void Start(ModuleHost& host) override;

private:
    TableFileFormatSwitches formats_;
};
