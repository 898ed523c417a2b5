/*
 * Walks the image-file library's extension table up to the row with a null extension and copies
 * its UTF-16 texts into QStrings; a second function asks the library about a single suffix.
 */
#include "files/image_file_formats.h"

#include "sdk/imagefile/fotrix.h"

std::vector<ImageFileFormat> ListImageFileFormats() {
    std::vector<ImageFileFormat> formats;
    for (const ExtFmtRow* row = Fotrix_ExtFmt(); row && row->ext; ++row) {
        const FormatInfo* info = Fotrix_GetFmtInfo(row->id);
        if (!info)
            continue;
        formats.push_back({QString::fromUtf16(row->ext), QString::fromUtf16(info->name ? info->name : u""),
                           QString::fromUtf16(info->description ? info->description : u"")});
    }
    return formats;
}

bool ImageLibraryKnowsExtension(const QString& extension) {
    // Keeps what follows the last dot, so "a.b.tif" and ".tif" both give "tif".
    const QString ext = extension.contains(u'.') ? extension.section(u'.', -1) : extension;
    return Fotrix_FormatOfExtension(ext.toStdU16String()) > 0;
}
