#include "files/capture_naming_update.h"

#include <algorithm>
#include <mutex>

bool NamingTakesExtension(int formatId, bool astronomyMode) {
    if (formatId == 0)
        return astronomyMode;
    return formatId != kNeverWrittenFormatId;
}

void SetCaptureNaming(const CaptureNamingChange& change, bool astronomyMode, CaptureNaming& naming) {
    // The capture thread's saver builds names under the same lock.
    std::lock_guard lock(naming.lock);
    if (change.prefix)
        naming.prefix = SafeFileNamePart(*change.prefix);
    naming.nameStyle = std::clamp(change.nameStyle, 0, 6);
    if (change.extension && NamingTakesExtension(change.formatId, astronomyMode)) {
        // A file-type label ("tif (TIFF)") names its extension before the first blank.
        QString extension = *change.extension;
        FormatLabelToExt(extension);
        const QString safe = SafeFileNamePart(extension);
        if (!safe.isEmpty())
            naming.extension = safe;
    }
}
