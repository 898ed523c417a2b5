/*
 * Start only registers a step; the metadata field list is filled when that step runs.
 */
#include "files/files_module.h"

#include "config/app_identity.h"
#include "files/metadata_fields.h"

void FilesModule::Start(ModuleHost& host) {
    host.AddStartupStep(StartupStep::MetadataFields, [] {
        TheMetadataFieldList().Initialize(Identity().astronomyMode);
        return true;
    });
}
