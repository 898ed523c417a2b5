/*
 * Converts between the parameter record and the named options. Both directions branch on the
 * method because slots 0 to 4 change meaning with it: slot 0 is voteLevels for DepthStack, a flag
 * for SinglePass and brightnessPercent otherwise. A slot changed in one direction must change in
 * the other too.
 */
#include "composite/edf_options.h"

namespace {

EdfMethod MethodOf(std::int32_t word) {
    const int method = edf_method_of(word);
    // Maximum is the fallback, so a method missing from this test runs as Maximum.
    return method == Weighted || method == SinglePass || method == DepthStack ? EdfMethod(method) : Maximum;
}

} // namespace

EdfAlignMode edf_align_mode(int value) {
    return value == EdfAlignNone         ? EdfAlignNone
           : value == EdfAlignShiftScale ? EdfAlignShiftScale
                                         : EdfAlignShiftScaleRotate;
}

EdfAlignMode edf_job_align_mode(EdfMethod method, EdfAlignMode asked) {
    return method == SinglePass && asked == EdfAlignNone ? EdfAlignShiftScale : asked;
}

EdfOptions edf_options_from_record(std::int32_t methodWord, const EdfParams& record) {
    const std::int32_t* slot = record.p;
    EdfOptions options;
    options.method = MethodOf(methodWord);
    // The rotation limit sits in slot 5 whatever the method, so it is read before the branch.
    options.align = {edf_align_mode(edf_align_of(methodWord)), slot[5]};
    // Settings of the methods not chosen keep their struct defaults.
    if (options.method == DepthStack)
        options.depth = {slot[0], slot[1], slot[2], slot[3], slot[4]};
    else if (options.method == SinglePass)
        options.chooseReferenceFrame = slot[0] != 0;
    else
        options.pyramid = {slot[0], slot[1], slot[2]};
    return options;
}

std::int32_t edf_method_word(const EdfOptions& options) {
    return edf_method_word(options.method, options.align.mode);
}

EdfParams edf_record_from_options(const EdfOptions& options) {
    EdfParams record;
    std::int32_t* slot = record.p;
    slot[5] = options.align.maxRotationTenths;
    if (options.method == DepthStack) {
        const EdfDepthOptions& d = options.depth;
        slot[0] = d.voteLevels, slot[1] = d.islandSize, slot[2] = d.smoothingCutoff;
        slot[3] = d.sharpeningStart, slot[4] = d.contrastStretch;
    } else if (options.method == SinglePass) {
        // Any nonzero flag reads as true, so a record holding 5 comes back as 1.
        slot[0] = options.chooseReferenceFrame ? 1 : 0;
    } else {
        const EdfPyramidOptions& g = options.pyramid;
        slot[0] = g.brightnessPercent, slot[1] = g.detailGainPercent, slot[2] = g.backgroundGainPercent;
    }
    return record;
}
