#pragma once
// What the focus-stacking wizard hands to a job: the method, the align mode and the parameter
// record, read from and written back to the profile; and the rotation slider's scale, which spends
// its first hundred positions on 0.1 .. 1 degree and the second hundred on 1 .. 10 degrees.

#include "composite/edf_types.h"

// Slider positions 1 .. 201.
constexpr int kEdfAngleSliderLow = 1;
constexpr int kEdfAngleSliderHigh = 201;

// The largest rotation in tenths of a degree for a slider position (1 .. 201).
int edf_angle_tenths_from_position(int position);
// The slider position for a rotation in tenths of a degree (1 .. 100).
int edf_position_from_angle_tenths(int tenths);
// The rotation of a stored slider position; positions outside the slider fall back to 1 degree.
int edf_angle_tenths_from_stored(int storedPosition);

struct EdfWizardChoice {
    EdfMethod method = Maximum;
    EdfAlignMode align = EdfAlignNone;
    EdfParams params;
};

// The pyramid gains' defaults per method (total brightness, detail clarity, background).
struct EdfPyramidGains {
    int brightness = 107;
    int detail = 125;
    int background = 93;
};
EdfPyramidGains edf_default_pyramid_gains(EdfMethod method);

// Depth-map stacking's five options as the wizard shows them; they fill record slots 0-4 as they are.
struct EdfDepthSettings {
    int voteLevels = 3;
    int islands = 5;
    int lowpass = 250;
    int highpass = 750;
    int contrast = 5;
};
EdfDepthSettings edf_load_depth_settings();
void edf_store_depth_settings(const EdfDepthSettings& settings);
void edf_put_depth_settings(const EdfDepthSettings& settings, EdfParams* params);

// The choice as the wizard starts: method, automatic reference, align mode and rotation from the
// profile; the pyramid slots zero until the pyramid page is left.
EdfWizardChoice edf_load_wizard_choice();
EdfPyramidGains edf_load_pyramid_gains(EdfMethod method);
void edf_store_method(EdfMethod method);
void edf_store_pyramid_gains(EdfMethod method, const EdfPyramidGains& gains);
void edf_store_align(EdfAlignMode mode, int sliderPosition);
void edf_store_auto_reference(bool on);
