/*
 * Keeps the focus stacking wizard's choices in the application profile and turns them into job
 * parameters. The rotation limit is stored as a slider position and converted to tenths of a
 * degree on loading. Pyramid gains are kept in two sets, one for the weighted method and one
 * shared by the others. Gains and slider positions are brought into range before they are stored,
 * and the position is checked again when it is read.
 */
#include "composite/edf_wizard_choice.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>

namespace {

// The slider's scale changes its step here; both formulas below give 10 tenths at this position.
constexpr int kOneDegreePosition = 101;
constexpr int kFallbackTenths = 10;

int MethodSuffix(EdfMethod method) {
    return method == Weighted ? 1 : 0;
}

int ClampGain(int value) {
    return std::clamp(value, 10, 240);
}

// An unusable position falls back to one degree instead of the nearest end, so 0 becomes 101.
int PositionInRange(int position) {
    return position <= 0 || position > kEdfAngleSliderHigh ? kOneDegreePosition : position;
}

int TenthsInRange(int tenths) {
    return tenths >= 1 && tenths <= 100 ? tenths : kFallbackTenths;
}

} // namespace

// Up to 101 about eleven positions share a tenth, beyond it about one position makes a tenth: 1
// gives 1, 101 gives 10, 103 gives 11 and 201 gives 100. The divisions truncate.
int edf_angle_tenths_from_position(int position) {
    return position <= kOneDegreePosition ? (9 * position + 91) / 100 : (9 * position - 809) / 10;
}

// The first position that shows the rotation: the scale's integer steps skip no value, but a
// truncating inverse lands one position short of most of them.
int edf_position_from_angle_tenths(int tenths) {
    // Adding 8 before dividing by 9 rounds up. For 2 tenths, 117 / 9 = 13, and position 13
    // converts back to 2 while 12 still gives 1.
    tenths = std::clamp(tenths, 1, 100);
    return tenths <= 10 ? (100 * tenths - 91 + 8) / 9 : (10 * tenths + 809 + 8) / 9;
}

int edf_angle_tenths_from_stored(int storedPosition) {
    return TenthsInRange(edf_angle_tenths_from_position(PositionInRange(storedPosition)));
}

EdfPyramidGains edf_default_pyramid_gains(EdfMethod method) {
    return method == Weighted ? EdfPyramidGains{110, 150, 90} : EdfPyramidGains{107, 125, 93};
}

// Fills only p[0] (automatic reference) and p[5] (largest rotation); p[1] to p[4] stay zero for
// the caller to set according to the method.
EdfWizardChoice edf_load_wizard_choice() {
    const Profile& profile = AppProfile();
    EdfWizardChoice choice;
    choice.params = EdfParams{{0, 0, 0, 0, 0, 0}};
    choice.method = EdfMethod(settings::Get(profile, settings::kEdfWizardMethod));
    choice.params.p[0] = settings::Get(profile, settings::kEdfAutoReference) ? 1 : 0;
    choice.align = EdfAlignMode(settings::Get(profile, settings::kEdfAlignMode));
    choice.params.p[5] = edf_angle_tenths_from_stored(settings::Get(profile, settings::kEdfMaxAnglePosition));
    return choice;
}

EdfPyramidGains edf_load_pyramid_gains(EdfMethod method) {
    const Profile& profile = AppProfile();
    const int suffix = MethodSuffix(method);
    return {settings::Get(profile, settings::Of(settings::kEdfPyramidBrightness, suffix)),
            settings::Get(profile, settings::Of(settings::kEdfPyramidForeground, suffix)),
            settings::Get(profile, settings::Of(settings::kEdfPyramidBackground, suffix))};
}

void edf_store_method(EdfMethod method) {
    settings::Put(AppProfile(), settings::kEdfWizardMethod, int(method));
}

// Gains outside 10 to 240 are stored as the nearest limit, so 300 becomes 240. The suffix must be
// the one the loading function uses, or a method would read back the other set.
void edf_store_pyramid_gains(EdfMethod method, const EdfPyramidGains& gains) {
    Profile& profile = AppProfile();
    const int suffix = MethodSuffix(method);
    settings::Put(profile, settings::Of(settings::kEdfPyramidBrightness, suffix),
                  ClampGain(gains.brightness));
    settings::Put(profile, settings::Of(settings::kEdfPyramidForeground, suffix), ClampGain(gains.detail));
    settings::Put(profile, settings::Of(settings::kEdfPyramidBackground, suffix),
                  ClampGain(gains.background));
}

void edf_store_align(EdfAlignMode mode, int sliderPosition) {
    Profile& profile = AppProfile();
    settings::Put(profile, settings::kEdfAlignMode, int(mode));
    // Without rotation the slider position is ignored, so the angle stored earlier is there again
    // when rotation is next chosen.
    if (mode == EdfAlignShiftScaleRotate)
        settings::Put(profile, settings::kEdfMaxAnglePosition, PositionInRange(sliderPosition));
}

void edf_store_auto_reference(bool on) {
    settings::Put(AppProfile(), settings::kEdfAutoReference, on);
}

EdfDepthSettings edf_load_depth_settings() {
    const Profile& profile = AppProfile();
    return {settings::Get(profile, settings::kEdfDepthVoteLevels),
            settings::Get(profile, settings::kEdfDepthIslands),
            settings::Get(profile, settings::kEdfDepthLowpass),
            settings::Get(profile, settings::kEdfDepthHighpass),
            settings::Get(profile, settings::kEdfDepthContrast)};
}

void edf_store_depth_settings(const EdfDepthSettings& s) {
    Profile& profile = AppProfile();
    settings::Put(profile, settings::kEdfDepthVoteLevels, s.voteLevels);
    settings::Put(profile, settings::kEdfDepthIslands, s.islands);
    settings::Put(profile, settings::kEdfDepthLowpass, s.lowpass);
    settings::Put(profile, settings::kEdfDepthHighpass, s.highpass);
    settings::Put(profile, settings::kEdfDepthContrast, s.contrast);
}

// Overwrites p[0], where the loaded wizard choice holds the automatic reference switch, and leaves
// the rotation limit in p[5] as it was.
void edf_put_depth_settings(const EdfDepthSettings& s, EdfParams* params) {
    params->p[0] = s.voteLevels;
    params->p[1] = s.islands;
    params->p[2] = s.lowpass;
    params->p[3] = s.highpass;
    params->p[4] = s.contrast;
}
