/*
 * Registers the image commands with the host and carries out those that are too small for a dialog
 * class of their own. Commands that edit a picture look it up through ActiveEditTarget each time
 * they run or report their state, so no picture is held between calls. The add helpers cover the
 * recurring shapes: a direct operation, a library call, an adjust dialog and a turn. Most edits
 * end as a lambda that works on a PackedDib slot and returns whether it succeeded, given to
 * CommitOperation with the undo label. Crop commits to the history itself, because it moves the
 * document's origin too.
 */
#include "processing/ui/processing_module.h"

#include "document/image_window.h"
#include "image/dib_convert.h"
#include "image/grey_table.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "processing/dib_bits.h"
#include "processing/dib_colour.h"
#include "processing/dib_geometry.h"
#include "processing/dib_grey.h"
#include "processing/dib_tone.h"
#include "processing/ui/adjust_dialog.h"
#include "processing/ui/auto_clipping.h"
#include "processing/ui/choice_dialog.h"
#include "processing/ui/curve_dialog.h"
#include "processing/ui/enhance_specs.h"
#include "processing/ui/filter_sheet.h"
#include "processing/ui/geometry_dialogs.h"
#include "processing/ui/level_dialogs.h"
#include "processing/ui/live_window_crop.h"
#include "processing/ui/processing_menus.h"
#include "processing/ui/pseudo_colour_dialog.h"
#include "sdk/camera/image_white_balance.h"
#include "sdk/lngx/lngx.h"
#include "sdk/pixwork/pxwk_enhance.h"
#include "sdk/pixwork/pxwk_restore.h"

#include <QApplication>
#include <QMessageBox>

#include <cmath>

namespace {

using TB = ToolbarGroup;

// These rows only attach a name to a command id; what the command does is registered separately in
// Start. A command without a row here, such as the half turn, still works from the menu.
constexpr CommandDeclaration kProcessingCommands[] = {
    {cmd::ID_IMAGE_SIZE, {"transform-scale"}},      {cmd::ID_PROCESS_BRIGHTNESS_CONTRAST, {"adjustlevels"}},
    {cmd::ID_IMAGE_INVERT, {"edit-select-invert"}}, {cmd::ID_ROTATE_90, {"object-rotate-right"}},
    {cmd::ID_ROTATE_270, {"object-rotate-left"}},
};

// The three parts are filled in by a single arg call, which replaces them in one pass, so a
// percent sign inside a translated text is not taken for a placeholder.
QString degreesLabel(const char* key, const QString& angle) {
    return QStringLiteral("%1: %2%3").arg(lngx_string(key), angle, lngx_string("ids_anglesym1"));
}

void addCommand(ModuleHost& host, unsigned id, ImageGate gate,
                std::function<void(const ImageEditTarget&)> run) {
    // Both callbacks apply the same gate, so a command is enabled exactly when running it would
    // find a target. The run callback still checks for itself, since the active window can change
    // after the state was last asked for. The host is captured by reference and must outlive the
    // commands registered with it.
    host.AddCommand({id,
                     [&host, gate, run] {
                         if (const ImageEditTarget target = ActiveEditTarget(host, gate))
                             run(target);
                     },
                     [&host, gate] {
                         CommandState state;
                         state.enabled = bool(ActiveEditTarget(host, gate));
                         return state;
                     }});
}

// A command that runs one operation without a dialog.
void addDirect(ModuleHost& host, unsigned id, ImageGate gate, std::function<QString()> label,
               ImageOperation operation) {
    // The label is a function, not a string, so its text is looked up when the command runs and
    // not while Start is registering it.
    addCommand(host, id, gate, [label, operation](const ImageEditTarget& target) {
        CommitOperation(target, label(), operation);
    });
}

// A library call without a dialog. A picture the menu allows but the call does not take is named
// as an unsupported format; a failed call says why; the picture is committed only on success.
void addLibraryCommand(ModuleHost& host, unsigned id, ImageGate gate, const char* labelKey,
                       int (*call)(PackedDib&)) {
    addCommand(host, id, gate, [labelKey, call](const ImageEditTarget& target) {
        // Carries the library's code out of the lambda, which can itself return only success or
        // failure. It is read right after CommitOperation, so this depends on the operation having
        // run by then. It starts at 0 so that no message appears if the operation was never
        // called.
        int result = 0;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            CommitOperation(target, lngx_string(labelKey), [call, &result](PackedDib* slot) {
                result = call(*slot);
                return result >= 0;
            });
            // The wait cursor is taken off before any message box opens; otherwise the box would
            // wait for a click under a busy cursor. Each override needs exactly one restore, as Qt
            // stacks them.
            QApplication::restoreOverrideCursor();
        }
        QWidget* window = target.DialogParent();
        // Codes from 0 upwards count as success and stay silent. Of the failures, -1 is reported
        // as an unsupported format, -2 as lack of memory and any other negative value, such as -3,
        // as a failed action.
        if (result == -1)
            QMessageBox::information(window, lngx_string(labelKey), lngx_string("ids_unsupportformat"));
        else if (result < 0)
            QMessageBox::warning(window, lngx_string(labelKey),
                                 lngx_string(result == -2 ? "ids_memory" : "ids_actionfailed"));
    });
}

QString textOf(const char* key) {
    return lngx_string(key);
}

void addAdjustDialog(ModuleHost& host, unsigned id, AdjustDialogSpec (*spec)(),
                     ImageGate gate = ImageGate::NotDeepColour) {
    // The spec is passed as a function and called when the dialog opens, so every opening starts
    // from a newly built one. The result of exec is ignored because the dialog holds the target
    // and deals with the picture itself.
    addCommand(host, id, gate, [spec](const ImageEditTarget& target) {
        AdjustDialog dialog(target, spec(), target.DialogParent());
        dialog.exec();
    });
}

// A dialog over the image-processing library: an 8-bit picture with a colour table that is not
// grey is named as an unsupported format before the dialog opens.
void addLibraryDialog(ModuleHost& host, unsigned id, AdjustDialogSpec (*spec)(), ImageGate gate) {
    addCommand(host, id, gate, [spec](const ImageEditTarget& target) {
        const PackedDib& image = target.Image();
        // Only 8-bit pictures are tested for their table; those of other depths that pass the gate
        // go straight to the dialog. The test comes first so that the user does not set values for
        // a call that cannot use the picture.
        if (image.bitCount() == 8 && !HasIdentityGreyTable(image)) {
            QMessageBox::information(target.DialogParent(), lngx_string(spec().titleKey),
                                     lngx_string("ids_unsupportformat"));
            return;
        }
        AdjustDialog dialog(target, spec(), target.DialogParent());
        dialog.exec();
    });
}

// The angle is captured by value in both lambdas, as they run long after this function has
// returned. The undo label is built from the same number that is handed to dib_rotate, so the two
// cannot drift apart.
void addTurn(ModuleHost& host, unsigned id, int degrees) {
    addDirect(
        host, id, ImageGate::NotDeepColour,
        [degrees] { return degreesLabel("ids_rotate", QString::number(degrees)); },
        [degrees](PackedDib* slot) { return dib_rotate(slot, float(degrees), 3); });
}

void runRotate(const ImageEditTarget& target) {
    RotateDialog dialog(target.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const float angle = dialog.SignedAngle();
    const int interpolation = dialog.Interpolation();
    // The sign selects the wording and the label then shows the bare size: -12.5 gives the
    // "ids_pdrotateccw" text with 12.50, while 12.5 gives the "ids_pdrotatecw" text with the same
    // number. Zero falls in the second case. The operation itself gets the signed angle.
    const QString label = degreesLabel(angle < 0 ? "ids_pdrotateccw" : "ids_pdrotatecw",
                                       QString::number(std::fabs(angle), 'f', 2));
    CommitOperation(target, label, [angle, interpolation](PackedDib* slot) {
        return dib_rotate(slot, angle, interpolation);
    });
}

void runImageSize(const ImageEditTarget& target) {
    const PackedDib& image = target.Image();
    // A DIB with its rows stored top-down has a negative height, so the dialog is given the
    // absolute value.
    ImageSizeDialog dialog(image.width(), std::abs(image.height()), target.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int width = dialog.NewWidth(), height = dialog.NewHeight(), method = dialog.Method();
    const QString label = QStringLiteral("%1: %2 %3 %4")
                              .arg(lngx_string("ids_pdimagescale"), QString::number(width),
                                   lngx_string("ids_mul"), QString::number(height));
    // The dialog's method number is one lower than the one dib_resize expects, so method 0 is
    // passed as 1. Reordering the dialog's choices would change which method runs.
    CommitOperation(target, label,
                    [=](PackedDib* slot) { return dib_resize(slot, width, height, method + 1); });
}

// The selection of the target's window as an inclusive pixel rectangle (each edge rounded); empty
// when there is none (or no window).
QRect selectedPixels(const ImageEditTarget& target) {
    if (!target.window || !target.window->HasSelection())
        return {};
    const QRectF s = target.window->Selection();
    // Adding 0.5 before the cut to int rounds each edge to the nearest pixel border. The right and
    // bottom edges lie just past the last pixel, hence the 1 taken off. A selection from 10.4 to
    // 20.6 gives left 10 and right 21 - 1 = 20, which is 11 columns. One from 10.1 to 10.4 gives
    // 10 and 9, covers no pixel and is returned as empty.
    const int left = int(s.left() + 0.5), top = int(s.top() + 0.5);
    const int right = int(s.right() + 0.5) - 1, bottom = int(s.bottom() + 0.5) - 1;
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void runCrop(const ImageEditTarget& target) {
    const QRect r = selectedPixels(target);
    if (r.isEmpty() || r.left() < 0 || r.top() < 0)
        return;
    // Crops a clone, so a failed crop leaves the document's picture as it was. The corners passed
    // on are inclusive, as selectedPixels made them.
    auto copy = std::make_unique<PackedDib>(target.Image().Clone());
    if (copy->empty() || !dib_crop(copy.get(), r.left(), r.top(), r.right(), r.bottom()))
        return;
    // The selection was measured on the old picture and would mean another area on the cropped
    // one. It is cleared only once the crop has succeeded, so a failure keeps it. The window
    // cannot be null here, as selectedPixels gives an empty rectangle without one.
    target.window->SetSelection({});
    // The origin moves with the corner that was cut away: a document at (5, 7) cropped from pixel
    // (10, 20) ends up at (15, 27). Picture and origin go into one commit so that they are undone
    // together.
    const QPoint origin = target.document->Origin() + r.topLeft();
    target.document->History().Commit(lngx_string("ids_pdcrop"), std::move(copy), origin);
}

// Filter Color and Extract Color: the channel chosen, then the operation.
void runChannelCommand(const ImageEditTarget& target, const char* labelKey,
                       bool (*operation)(PackedDib*, int)) {
    // Shared by two commands whose operations differ only in the function called. The chosen
    // channel supplies both the name in the undo label and the argument of the operation.
    ChoiceDialog dialog("ids_selectcolor", ChannelOptions(), 1, target.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int channel = dialog.Value();
    const QString label =
        QStringLiteral("%1: %2").arg(lngx_string(labelKey), lngx_string(ChannelKey(channel)));
    CommitOperation(target, label,
                    [operation, channel](PackedDib* slot) { return operation(slot, channel); });
}

// Deep colour is first reduced to 24 bits; a bit count the picture has already commits nothing.
bool quantize(PackedDib* slot, int bits) {
    if (dib_is_deep_color(slot->bitCount())) {
        // The work is done on a separate picture and moved into the slot at the end, so a failure
        // in either step leaves the slot unchanged. When 24 bits are asked for, the first step is
        // already the result, and the second is skipped because converting to the depth a picture
        // already has counts as a failure. For 8 bits both steps run.
        PackedDib reduced = ConvertDib48To24(*slot);
        if (reduced.empty() || (bits != 24 && !dib_convert_bits(&reduced, bits)))
            return false;
        *slot = std::move(reduced);
        return true;
    }
    return dib_convert_bits(slot, bits);
}

void runColourQuantize(const ImageEditTarget& target) {
    ChoiceDialog dialog("ids_colorbits", QuantizeOptions(), target.Image().bitCount(), target.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int bits = dialog.Value();
    CommitOperation(target, lngx_string("ids_pdcolorquantize").arg(bits),
                    [bits](PackedDib* slot) { return quantize(slot, bits); });
}

// The selection is the reference area; the camera library counts rows as stored (bottom-up).
bool whiteBalance(PackedDib* slot, QRect selection) {
    const int height = std::abs(slot->height());
    // The library gets a bare pointer to the pixels, so an area reaching past the picture is
    // refused here. The caller has already ruled out negative left and top values.
    if (selection.bottom() >= height || selection.right() >= slot->width())
        return false;
    // Turning the rows over also swaps the two edges, so the lower one on screen is passed first.
    // In a picture 100 rows high, a selection of rows 10 to 29 becomes 100 - 1 - 29 = 70 to 100 -
    // 1 - 10 = 89. The last argument is the bits of one channel, 8 for a 24-bit picture. The
    // library reports success as 0, which becomes true here.
    return DllAwbOnePush(slot->bits(), slot->width(), height, selection.left(),
                         height - 1 - selection.bottom(), selection.right(), height - 1 - selection.top(),
                         slot->bitCount() / 3) == 0;
}

} // namespace

void ProcessingModule::Start(ModuleHost& host) {
    using namespace cmd;
    addDirect(
        host, ID_IMAGE_INVERT, ImageGate::Any, [] { return textOf("ids_pdinvert"); },
        [](PackedDib* slot) { return dib_invert(*slot); });
    addDirect(
        host, ID_FLIP_HORIZONTAL, ImageGate::Any, [] { return textOf("ids_pdfliphorz"); },
        [](PackedDib* slot) { return dib_flip_horizontal(*slot); });
    addDirect(
        host, ID_FLIP_VERTICAL, ImageGate::Any, [] { return textOf("ids_pdflipvert"); },
        [](PackedDib* slot) { return dib_flip_vertical(*slot); });
    addTurn(host, ID_ROTATE_90, 90);
    addTurn(host, ID_ROTATE_180, 180);
    addTurn(host, ID_ROTATE_270, 270);
    addCommand(host, ID_ROTATE_ARBITRARY, ImageGate::NotDeepColour, runRotate);
    addCommand(host, ID_IMAGE_SIZE, ImageGate::NotDeepColour, runImageSize);
    host.AddCommand({ID_IMAGE_CROP,
                     [&host] {
                         // A live window comes first; if its frame was taken, the command is done
                         // and nothing is cropped yet. In every other case the selection of the
                         // active picture is cropped. The state callback below accepts either
                         // route, so the two must be changed together.
                         if (CropLiveWindow(host))
                             return;
                         if (const ImageEditTarget target = ActiveEditTarget(host))
                             runCrop(target);
                     },
                     [&host] {
                         const ImageEditTarget target = ActiveEditTarget(host);
                         CommandState state;
                         state.enabled =
                             (target && !selectedPixels(target).isEmpty()) || CanCropLiveWindow(host);
                         return state;
                     }});
    addDirect(
        host, ID_PROCESS_GRAY_SCALE, ImageGate::Colour, [] { return textOf("ids_pdgray"); },
        [](PackedDib* slot) { return dib_gray_scale(slot); });
    addDirect(
        host, ID_PROCESS_AUTO_LEVEL, ImageGate::NotDeepColour, [] { return textOf("ids_pdautolevel"); },
        [](PackedDib* slot) {
            // The settings are read on every run, so the operation keeps no old copy of them. The
            // high value is a share counted down from the top and is turned into a position from
            // the bottom: 0.01 becomes 0.99. The contrast command does the same with its own pair.
            const AutoClipping c = ReadAutoClipping();
            return dib_auto_level(*slot, double(c.levelLow), 1 - double(c.levelHigh));
        });
    addDirect(
        host, ID_PROCESS_AUTO_CONTRAST, ImageGate::NotDeepColour, [] { return textOf("ids_pdautocontrast"); },
        [](PackedDib* slot) {
            const AutoClipping c = ReadAutoClipping();
            return dib_auto_contrast(*slot, double(c.contrastLow), 1 - double(c.contrastHigh));
        });
    // The clipping is a setting of its own: the dialog needs no picture.
    host.AddCommand({ID_PROCESS_AUTO_CORRECTION,
                     [&host] {
                         AutoClippingDialog dialog(ReadAutoClipping(), host.Window().Widget());
                         dialog.exec();
                     },
                     nullptr});
    // The inner lambda adapts dib_filter_color, which takes a reference, to the pointer form
    // runChannelCommand expects. It has to stay without captures, or it would no longer convert to
    // a plain function pointer.
    addCommand(host, ID_PROCESS_FILTER_COLOR, ImageGate::Any, [](const ImageEditTarget& target) {
        runChannelCommand(target, "ids_pdfiltercolor",
                          [](PackedDib* slot, int channel) { return dib_filter_color(*slot, channel); });
    });
    addCommand(host, ID_PROCESS_EXTRACT_COLOR, ImageGate::NotDeepColour, [](const ImageEditTarget& target) {
        runChannelCommand(target, "ids_pdextractcolor",
                          [](PackedDib* slot, int channel) { return dib_extract_color(slot, channel); });
    });
    addCommand(host, ID_PROCESS_COLOR_QUANTIZE, ImageGate::Any, runColourQuantize);
    addAdjustDialog(host, ID_PROCESS_BRIGHTNESS_CONTRAST, BrightnessContrastSpec);
    addAdjustDialog(host, ID_PROCESS_COLOR, ColourAdjustSpec);
    addAdjustDialog(host, ID_PROCESS_HMS, HighlightsMidtonesShadowsSpec);
    addAdjustDialog(host, ID_PROCESS_GAMMA, GammaSpec);
    addCommand(host, ID_PROCESS_CURVE, ImageGate::NotDeepColour, [](const ImageEditTarget& target) {
        CurveDialog dialog(target, target.DialogParent());
        dialog.exec();
    });
    addCommand(host, ID_PROCESS_RANGE, ImageGate::NotDeepColour, [](const ImageEditTarget& target) {
        RangeDialog dialog(target, target.DialogParent());
        dialog.exec();
    });
    addCommand(host, ID_PROCESS_BINARY, ImageGate::NotDeepColour, [](const ImageEditTarget& target) {
        BinaryDialog dialog(target, target.DialogParent());
        dialog.exec();
    });
    addCommand(host, ID_PROCESS_FILTER, ImageGate::FilterDepths, [](const ImageEditTarget& target) {
        // Without a profile the sheet opens with default settings instead of failing.
        const auto profile = OpenProcessingProfile();
        FilterSheet sheet(target, profile ? ReadFilterSheetSettings(*profile) : FilterSheetSettings{},
                          target.DialogParent());
        sheet.exec();
    });
    addCommand(host, ID_PROCESS_PSEUDO_COLOR, ImageGate::Grey, [](const ImageEditTarget& target) {
        PseudoColourDialog dialog(target, target.DialogParent());
        dialog.exec();
    });
    addLibraryDialog(host, ID_PROCESS_NON_LOCAL_MEANS, NonLocalMeansSpec, ImageGate::FilterDepths);
    addLibraryDialog(host, ID_PROCESS_BM3D, Bm3dSpec, ImageGate::IdentityGrey24OrDeep);
    addLibraryDialog(host, ID_PROCESS_BILATERAL, BilateralSpec, ImageGate::FilterDepthsOrDeep);
    addLibraryDialog(host, ID_PROCESS_HISTOGRAM_EQUALIZATION, HistogramEqualizationSpec,
                     ImageGate::FilterDepths);
    addLibraryDialog(host, ID_PROCESS_UNSHARP_MASK, UnsharpMaskSpec, ImageGate::FilterDepthsOrDeep);
    addAdjustDialog(host, ID_PROCESS_EDGE_PRESERVING_SMOOTH, EdgePreservingSmoothSpec,
                    ImageGate::Rgb24OrDeep);
    addAdjustDialog(host, ID_PROCESS_DETAIL_ENHANCE, DetailEnhanceSpec, ImageGate::Rgb24OrDeep);
    addLibraryCommand(host, ID_PROCESS_LAPLACIAN_SHARPEN, ImageGate::FilterDepthsOrDeep, "ids_sharpen",
                      pxwk_laplaciansharp);
    addLibraryCommand(host, ID_PROCESS_ADAPTIVE_WIENER, ImageGate::FilterDepthsOrDeep, "ids_den", pxwk_awf);
    addLibraryCommand(host, ID_PROCESS_AMSR, ImageGate::FilterDepthsOrDeep, "ids_amsr", pxwk_amsr);
    addLibraryCommand(host, ID_PROCESS_DEINTERLACE, ImageGate::FilterDepthsOrDeep, "ids_deinterlace",
                      pxwk_deinterlace);
    addLibraryDialog(host, ID_PROCESS_LOCAL_COLOR_CORRECTION, LocalColourCorrectionSpec,
                     ImageGate::FilterDepths);
    addDirect(
        host, ID_PROCESS_DECOLORIZATION, ImageGate::Rgb24, [] { return textOf("ids_decolor"); },
        [](PackedDib* slot) {
            int status = 0;
            // The grey picture is a new one, so the slot is replaced only after it proved not to
            // be empty.
            PackedDib grey = pxwk_decolor(*slot, &status);
            if (grey.empty())
                return false;
            *slot = std::move(grey);
            return true;
        });
    host.AddCommand({ID_PROCESS_WHITE_BALANCE,
                     [&host] {
                         // This command needs a selection besides a fitting picture, which
                         // addCommand's state does not check, so it registers its own callbacks.
                         // With no target the area is an empty rectangle, and the one test below
                         // covers both cases.
                         const ImageEditTarget target = ActiveEditTarget(host, ImageGate::Rgb24OrDeep);
                         const QRect area = target ? selectedPixels(target) : QRect();
                         if (area.isEmpty() || area.left() < 0 || area.top() < 0)
                             return;
                         CommitOperation(target, lngx_string("ids_whitebalance"),
                                         [area](PackedDib* slot) { return whiteBalance(slot, area); });
                     },
                     [&host] {
                         const ImageEditTarget target = ActiveEditTarget(host, ImageGate::Rgb24OrDeep);
                         CommandState state;
                         state.enabled = target && !selectedPixels(target).isEmpty();
                         return state;
                     }});
    host.AddMenuTable(ProcessingMenuTable());
    host.DeclareCommands(kProcessingCommands);
}
