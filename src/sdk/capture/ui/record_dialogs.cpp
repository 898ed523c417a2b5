/*
 * Shows the record settings, the MP4 options and a diagnosis as modal dialogs. The two settings
 * dialogs work alike: a Read function fills a plain struct from the profile, the widgets start
 * from it, and only OK sends the widgets' values back through the matching Write function. The MP4
 * dialog can also be opened from within the record dialog and saves on its own. The diagnosis only
 * reads, from libavcodec and from the capture handle if there is one.
 */
#include "sdk/capture/ui/record_dialogs.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/ui/form_dialog.h"
#include "sdk/lngx/lngx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The profile stores the position in this list, not the name, so reordering or inserting entries
// would change the meaning of saved settings. Position 2 is "veryfast".
constexpr const char* kSpeedNames[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                       "medium",    "slow",      "slower",   "veryslow"};

// The range must be set before the value: a new spin box spans 0 to 99 and would cut a stored 1000
// down to 99. A stored value outside lo to hi is pulled to the nearer end.
QSpinBox* Spin(const char* name, int lo, int hi, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(lo, hi);
    spin->setValue(value);
    return spin;
}

// The index is the value kept in the profile, so the order of the items has to match the stored
// numbers. The combo box has no parent until the caller adds it to a form.
QComboBox* Combo(const char* name, const QStringList& items, int index) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(index);
    return combo;
}

} // namespace

// Reads the same keys that WriteRecordDialogValues puts; a new field has to be added to both, or
// it would not survive from one opening to the next.
RecordDialogValues ReadRecordDialogValues(const Profile& profile) {
    RecordDialogValues v;
    v.container = settings::Get(profile, settings::kRecordExtension);
    v.aviCodec = settings::Get(profile, settings::kRecordAviCodec);
    v.mjpegQuality = settings::Get(profile, settings::kRecordMjpegQuality);
    v.limitSeconds = settings::Get(profile, settings::kRecordUseLimitSeconds);
    v.limitFrames = settings::Get(profile, settings::kRecordUseLimitFrames);
    v.seconds = settings::Get(profile, settings::kRecordLimitSeconds);
    v.frames = settings::Get(profile, settings::kRecordLimitFrames);
    return v;
}

void WriteRecordDialogValues(Profile& profile, const RecordDialogValues& v) {
    settings::Put(profile, settings::kRecordExtension, v.container);
    settings::Put(profile, settings::kRecordAviCodec, v.aviCodec);
    settings::Put(profile, settings::kRecordMjpegQuality, v.mjpegQuality);
    settings::Put(profile, settings::kRecordUseLimitSeconds, v.limitSeconds);
    settings::Put(profile, settings::kRecordUseLimitFrames, v.limitFrames);
    settings::Put(profile, settings::kRecordLimitSeconds, v.seconds);
    settings::Put(profile, settings::kRecordLimitFrames, v.frames);
}

// The braces fill the struct by position, so the order here follows its declaration: quality,
// speed, key-frame interval.
Mp4OptionValues ReadMp4OptionValues(const Profile& profile) {
    return Mp4OptionValues{settings::Get(profile, settings::kRecordMp4Quality),
                           settings::Get(profile, settings::kRecordMp4Speed),
                           settings::Get(profile, settings::kRecordMp4KeyInterval)};
}

void WriteMp4OptionValues(Profile& profile, const Mp4OptionValues& v) {
    settings::Put(profile, settings::kRecordMp4Quality, v.quality);
    settings::Put(profile, settings::kRecordMp4Speed, v.speed);
    settings::Put(profile, settings::kRecordMp4KeyInterval, v.keyFrameInterval);
}

bool RunMp4OptionsDialog(QWidget* parent, Profile& profile) {
    const Mp4OptionValues current = ReadMp4OptionValues(profile);
    QDialog dialog(parent);
    QFormLayout* form = CaptureFormDialog(dialog, "Mp4Options", "ids_mp4options");
    // 0 to 51 is the scale of x264's constant quality for 8-bit video, where a lower number means
    // better quality and larger files.
    QSpinBox* quality = Spin("quality", 0, 51, current.quality);
    QStringList speeds;
    for (const char* name : kSpeedNames)
        speeds << QString::fromLatin1(name);
    QComboBox* speed = Combo("speed", speeds, current.speed);
    QSpinBox* keyFrames = Spin("keyframes", 1, 1000, current.keyFrameInterval);
    form->addRow(lngx_string("ids_mp4quality"), quality);
    form->addRow(lngx_string("ids_mp4speed"), speed);
    form->addRow(lngx_string("ids_mp4keyframes"), keyFrames);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Also filled by position. The speed is saved as its index, so "medium" is written as 5.
    WriteMp4OptionValues(profile, {quality->value(), speed->currentIndex(), keyFrames->value()});
    return true;
}

bool RunRecordDialog(QWidget* parent, Profile& profile) {
    const RecordDialogValues current = ReadRecordDialogValues(profile);
    QDialog dialog(parent);
    QFormLayout* form = CaptureFormDialog(dialog, "RecordSettings", "ids_recordsettings");
    // The items stand in the order of the stored container number, and the comparisons with 1 and
    // 2 further down rely on it.
    QComboBox* container =
        Combo("container", {QStringLiteral("SER"), QStringLiteral("AVI"), QStringLiteral("MP4")},
              current.container);
    QComboBox* aviCodec = Combo(
        "avicodec", {lngx_string("ids_aviuncompressed"), QStringLiteral("Motion JPEG")}, current.aviCodec);
    QSpinBox* mjpegQuality = Spin("mjpegquality", 1, 100, current.mjpegQuality);
    auto* limitSeconds = new QCheckBox(lngx_string("ids_recordlimittime"));
    limitSeconds->setObjectName(QStringLiteral("limittime"));
    limitSeconds->setChecked(current.limitSeconds);
    QSpinBox* seconds = Spin("seconds", 1, 36000, current.seconds);
    auto* limitFrames = new QCheckBox(lngx_string("ids_recordlimitframes"));
    limitFrames->setObjectName(QStringLiteral("limitframes"));
    limitFrames->setChecked(current.limitFrames);
    QSpinBox* frames = Spin("frames", 1, 1000000, current.frames);
    auto* mp4Options = new QPushButton(lngx_string("ids_mp4optionsbutton"));
    mp4Options->setObjectName(QStringLiteral("mp4options"));
    form->addRow(lngx_string("ids_recordcontainer"), container);
    form->addRow(lngx_string("ids_aviencoding"), aviCodec);
    form->addRow(lngx_string("ids_mjpegquality"), mjpegQuality);
    // Each limit's check box takes the label's place in its row, next to the number it switches
    // on.
    form->addRow(limitSeconds, seconds);
    form->addRow(limitFrames, frames);
    form->addRow(mp4Options);
    // Enables just the fields that count for the current choice. With AVI (1) and uncompressed
    // (0), the encoding is open but the JPEG quality is not; with MP4 (2), both are closed and the
    // options button opens. The widgets are captured by reference, which holds because exec
    // returns before they go out of scope.
    const auto follow = [&] {
        aviCodec->setEnabled(container->currentIndex() == 1);
        mjpegQuality->setEnabled(container->currentIndex() == 1 && aviCodec->currentIndex() == 1);
        mp4Options->setEnabled(container->currentIndex() == 2);
        seconds->setEnabled(limitSeconds->isChecked());
        frames->setEnabled(limitFrames->isChecked());
    };
    // The signals fire only on changes, so the first state has to be set here.
    follow();
    QObject::connect(container, &QComboBox::currentIndexChanged, &dialog, follow);
    QObject::connect(aviCodec, &QComboBox::currentIndexChanged, &dialog, follow);
    QObject::connect(limitSeconds, &QCheckBox::toggled, &dialog, follow);
    QObject::connect(limitFrames, &QCheckBox::toggled, &dialog, follow);
    // The MP4 options are saved by their own OK, so cancelling the record dialog afterwards does
    // not take them back.
    QObject::connect(mp4Options, &QPushButton::clicked, &dialog,
                     [&] { RunMp4OptionsDialog(&dialog, profile); });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Values of disabled fields are saved too, so a limit that is switched off keeps its number
    // for the next time. The order is that of the struct's fields.
    WriteRecordDialogValues(profile, {container->currentIndex(), aviCodec->currentIndex(),
                                      mjpegQuality->value(), limitSeconds->isChecked(),
                                      limitFrames->isChecked(), seconds->value(), frames->value()});
    return true;
}

// Accepts a null handle: the encoder lines come first and need no camera, and one line saying
// there is none ends the list.
QStringList DiagnoseLines(HVCORE h) {
    QStringList lines;
    // Gives the name of the encoder libavcodec would pick for the codec, or "-" when the linked
    // library has none.
    const auto encoder = [](AVCodecID id) {
        const AVCodec* codec = avcodec_find_encoder(id);
        return codec ? QString::fromLatin1(codec->name) : QStringLiteral("-");
    };
    lines << QStringLiteral("libavcodec %1").arg(QString::fromLatin1(av_version_info()));
    lines << QStringLiteral("H.264: %1; Motion JPEG: %2")
                 .arg(encoder(AV_CODEC_ID_H264), encoder(AV_CODEC_ID_MJPEG));
    if (!h) {
        lines << lngx_string("ids_diagnosenocamera");
        return lines;
    }
    int width = 0, height = 0;
    vcore_video_size(h, &width, &height);
    lines << QStringLiteral("%1: %2 x %3").arg(lngx_string("ids_diagnosesize")).arg(width).arg(height);
    // The rate is shown with one decimal, so 29.97 appears as 30.0.
    lines << QStringLiteral("%1: %2, %3 fps")
                 .arg(lngx_string("ids_diagnoseframes"))
                 .arg(vcore_frame_count(h))
                 .arg(vcore_frame_rate(h), 0, 'f', 1);
    const VcoreRecordStatus record = vcore_capture_status(h);
    // The first arg call fills %1 to %3 together; each later one takes the lowest number left, so
    // written goes to %4, the dropped label to %5 and its count to %6. Changing the order of the
    // calls would mix up the figures.
    lines << QStringLiteral("%1: %2; %3=%4; %5=%6")
                 .arg(lngx_string("ids_record"),
                      record.recording ? lngx_string("ids_diagnoseon") : lngx_string("ids_diagnoseoff"),
                      lngx_string("ids_frame"))
                 .arg(record.written)
                 .arg(lngx_string("ids_dropped"))
                 .arg(record.dropped);
    return lines;
}

// The lines are gathered once, before the dialog is shown, so the figures do not move while it is
// open.
void RunDiagnoseDialog(QWidget* parent, HVCORE h) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Diagnose"));
    dialog.setWindowTitle(lngx_string("ids_diagnose"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(DiagnoseLines(h).join(QLatin1Char('\n')));
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}
