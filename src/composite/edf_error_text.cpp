/*
 * Turns a run's code into a translated text and an icon. Codes with a case of their own get a
 * specific message, other negative codes share the generic one, and the remaining codes give no
 * box.
 */
#include "composite/edf_error_text.h"

#include "composite/edf_types.h"
#include "sdk/lngx/lngx.h"

namespace {

// The most frames one focus-stacking run takes.
constexpr int kMaxEdfFrames = 512;

} // namespace

std::optional<ErrorBoxText> EdfErrorBox(long long code, const QString& detail) {
    switch (code) {
    case EDF_CODE_FRAME_LEFT_OUT:
        return ErrorBoxText{lngx_string("ids_edfleftout").arg(detail), MessageIcon::Information};
    case -12:
        return ErrorBoxText{lngx_string("ids_edfnotaligned").arg(detail), MessageIcon::Warning};
    case -11:
        // The text gets the frame limit here, and detail is ignored.
        return ErrorBoxText{lngx_string("ids_maxedf").arg(kMaxEdfFrames), MessageIcon::None};
    case -10:
        return ErrorBoxText{lngx_string("ids_watermarkdlg24bit"), MessageIcon::Information};
    case -9:
        return ErrorBoxText{lngx_string("ids_imagesizenotsame").arg(detail), MessageIcon::None};
    case -8:
        // Both places are filled by one arg call, so a "%1" inside the file name is not replaced.
        return ErrorBoxText{QStringLiteral("%1: %2").arg(lngx_string("ids_erropenfile"), detail),
                            MessageIcon::Information};
    case -4:
        return ErrorBoxText{lngx_string("ids_actioncanceld"), MessageIcon::Warning};
    case -3:
        return ErrorBoxText{lngx_string("ids_memory"), MessageIcon::Warning};
    default:
        if (code >= 0)
            return std::nullopt;
        return ErrorBoxText{lngx_string("ids_errgeneric"), MessageIcon::Warning};
    }
}
