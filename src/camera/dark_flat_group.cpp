/*
 * Keeps what differs between dark-field and flat-field correction in two constant tables, so the
 * same group code can serve both by asking TraitsOf. It also limits the frame quantity, unpacks
 * the camera's state word and completes file names. Quantities pass the same clamp when read from
 * the profile and when written, so neither side sees one out of range.
 */
#include "camera/dark_flat_group.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QFileInfo>

namespace {

// The HRESULT E_INVALIDARG, cast because it does not fit a positive int and import results are
// ints.
constexpr int kInvalidArgument = int(0x80070057);

// The values are matched to fields by position, so their order must follow the declaration of
// CorrectionGroupTraits, here and in kFlat. The member pointers at the end let shared code call
// the right capture, export and import.
const CorrectionGroupTraits kDark{
    CorrectionGroupKind::DarkField,
    1450,
    1092,
    "CameraDfc",
    CameraOption::DarkFieldState,
    CameraEventCode::DarkFieldProgress,
    "DFC Files (*.dfc);;All Files (*)",
    "dfc",
    &CameraFieldCorrection::StartDarkFieldCapture,
    &CameraFieldCorrection::ExportDarkField,
    &CameraFieldCorrection::ImportDarkField,
};

const CorrectionGroupTraits kFlat{
    CorrectionGroupKind::FlatField,
    1494,
    1570,
    "CameraFfc",
    CameraOption::FlatFieldState,
    CameraEventCode::FlatFieldProgress,
    "FFC Files (*.ffc);;All Files (*)",
    "ffc",
    &CameraFieldCorrection::StartFlatFieldCapture,
    &CameraFieldCorrection::ExportFlatField,
    &CameraFieldCorrection::ImportFlatField,
};

const settings::IntKey& QuantityKey(CorrectionGroupKind kind) {
    return kind == CorrectionGroupKind::DarkField ? settings::kDarkFieldFrames : settings::kFlatFieldFrames;
}

} // namespace

const CorrectionGroupTraits& TraitsOf(CorrectionGroupKind kind) {
    return kind == CorrectionGroupKind::DarkField ? kDark : kFlat;
}

// Zero becomes 1, but a negative value becomes the maximum, not 1.
int ClampStoredQuantity(long long stored) {
    if (stored == 0)
        return 1;
    if (stored < 0 || stored > kMaxCorrectionQuantity)
        return kMaxCorrectionQuantity;
    return int(stored);
}

int ClampTypedQuantity(const QString& text) {
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok);
    // Empty text, letters and a negative number all fail to parse and give 1, unlike a negative
    // stored value.
    if (!ok || value == 0)
        return 1;
    // Compared at 64 bits before narrowing, so 5000000000 gives the maximum instead of wrapping.
    return value > qulonglong(kMaxCorrectionQuantity) ? kMaxCorrectionQuantity : int(value);
}

int StoredQuantity(CorrectionGroupKind kind) {
    return ClampStoredQuantity(settings::Get(AppProfile(), QuantityKey(kind)));
}

void StoreQuantity(CorrectionGroupKind kind, int quantity) {
    settings::Put(AppProfile(), QuantityKey(kind), ClampStoredQuantity(quantity));
}

CorrectionStateView ReadStateWord(std::uint32_t word) {
    CorrectionStateView view;
    // One byte each from the bottom up. 0x000A0301 gives has 1, done 3 and asked 10: checked,
    // usable, progress "3 / 10". With has 2 it is usable but unchecked; above 2 it is not known,
    // though progress is still filled in.
    const unsigned has = word & 0xFFu, done = (word >> 8) & 0xFFu, asked = (word >> 16) & 0xFFu;
    view.known = has <= 2;
    view.checked = has == 1;
    view.usable = has == 1 || has == 2;
    // With nothing asked for, the progress text keeps its default.
    if (asked != 0)
        view.progress = QStringLiteral("%1 / %2").arg(done).arg(asked);
    return view;
}

const char* ImportFailureKey(int result) {
    return result == kInvalidArgument ? "ids_dfcimportmis" : "ids_dfcimportfail";
}

std::filesystem::path WithCorrectionSuffix(const QString& chosen, const CorrectionGroupTraits& traits) {
    return WithSuffix(chosen, traits.fileSuffix);
}

std::filesystem::path WithSuffix(const QString& chosen, const char* suffix) {
    QString path = chosen;
    // A suffix the user typed is kept, even a different one: "dark" becomes "dark.dfc" for the
    // dark traits, "dark.txt" stays.
    if (QFileInfo(chosen).suffix().isEmpty())
        path += u'.' + QString::fromLatin1(suffix);
    return std::filesystem::path(path.toStdString());
}
