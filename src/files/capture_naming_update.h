#pragma once
// The one way the settings pages change the automatic names: a new prefix, name style and file type
// for the naming state. A file type the image-file library does not know (format id 0) or one the
// system never writes back (id 17) keeps the extension; in the astronomy mode an unknown type is
// taken, since FITS is offered there without being one of the library's formats.

#include "files/auto_names.h"

#include <QString>

#include <optional>

// The image-file library's format id of a file type that is never written back.
inline constexpr int kNeverWrittenFormatId = 17;

struct CaptureNamingChange {
    int formatId = 0;                 // the image-file library's id of the chosen file type
    int nameStyle = 0;                // FileNameFormat 0..6
    std::optional<QString> extension; // none: keep the extension
    std::optional<QString> prefix;    // none: keep the prefix
};

// Whether the chosen file type's extension replaces the naming state's.
bool NamingTakesExtension(int formatId, bool astronomyMode);

void SetCaptureNaming(const CaptureNamingChange& change, bool astronomyMode,
                      CaptureNaming& naming = TheCaptureNaming());
