#pragma once
// The metadata of a captured frame as FITS keywords: the process-wide metadata field list seen
// through the writers' FitsMetadataFields, the frame's values for them, and the writer entry that
// captured frames go through.

#include "document/frame_metadata.h"
#include "files/fits_keywords.h"
#include "files/metadata_fields.h"
#include "image/packed_dib.h"

#include <QString>

#include <filesystem>

// A metadata field list as the FITS writers see it.
class MetadataFieldsForFits : public FitsMetadataFields {
public:
    // versionPrefix: the configuration's version text; empty when it gives none.
    MetadataFieldsForFits(const MetadataFieldList& list, QString applicationName, QString versionPrefix);
    bool IsEnabled(std::string_view fieldKey) const override;
    std::string SoftwareText() const override;
    std::vector<FitsKeywordRecord> FurtherKeywords() const override;

private:
    const MetadataFieldList* list_;
    QString application_;
    QString version_;
};

// The process-wide field list with the application's identity.
MetadataFieldsForFits ApplicationFitsFields();

// Exposure in seconds from the frame's fraction; 0 (not written) unless both terms are at least 1.
double ExposureSecondsOf(const FrameMetadata& metadata);
// The frame's values for the keywords, with the exposure given.
FitsCaptureValues FitsValuesOf(const FrameMetadata& metadata, double exposureSeconds);

// A captured frame with its metadata: raw and mono frames through the mono writer, any other image
// through the colour writer with the frame's mono-camera flag; keywords from the process-wide list.
bool WriteFitsFromFrameMetadata(const PackedDib& image, const FrameMetadata& metadata, int compression,
                                bool stretch, const std::filesystem::path& path);
