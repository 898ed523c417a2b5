/*
 * Takes a finished picture to disk and reports what was stored as SaveResult bits.
 * SaveWithMeasurements settles whether measurements travel as data or are drawn into the picture,
 * then WriteImageFile picks the writer by the ending of the name. On the library road the
 * measurement block is lent to the ImageFileInfo record for the length of the call, and
 * WriteThroughLibrary passes the record on to SaveImageViaLibrary. A WriteErrorCapture is set up
 * before each write and read after a failure, so that the warning can give the cause.
 * ApplySaveResult later turns the result bits into cleared view flags.
 */
#include "files/image_save.h"

#include "files/auto_names.h"
#include "files/file_info_copy.h"
#include "files/metadata_fields.h"
#include "files/mono_frame_picture.h"
#include "files/save_failure.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <cstring>

namespace {

bool HasSuffix(const QString& path, const char* ext) {
    return path.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

// Searches the bare file name, so a dot in a folder name does not count. The result has no dot:
// "a.b/c.tar.gz" gives "gz", a lone ".jpg" gives "jpg", and a name without a dot gives an empty
// string.
std::u16string SuffixOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? std::u16string() : name.mid(dot + 1).toStdU16String();
}

// Qt keeps override cursors on a stack, so a set must be matched by one restore; the destructor
// does this on whichever path the scope is left.
class WaitCursor {
public:
    // Without a QGuiApplication, as in a console program, the cast gives null and the cursor is
    // left alone.
    explicit WaitCursor(bool on) : on_(on && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

void Warn(const SaveEnvironment& env, const QString& text) {
    // Calling an empty std::function throws, hence the test.
    if (env.warn)
        env.warn(text);
}

// The caller passes the bits to return on success, so one routine serves writes with and without
// measurement data; a failure gives 0 after the warning.
SaveResult WriteThroughLibrary(const SaveEnvironment& env, const QString& path, const PackedDib& image,
                               ImageFileInfo& record, SaveResult success, bool withLibraryText) {
    const WriteErrorCapture error;
    if (SaveImageViaLibrary(path, image, &record, true))
        return success;
    const int writeError = error.Take();
    // "TIFFAppendToStrip: Write error at scanline 62" helps whoever reads the log; the user reads the
    // cause in plain words.
    if (withLibraryText)
        LogLibraryText(path, QString::fromStdU16String(InfoErrorText(record)));
    Warn(env, SaveFailureText(path, writeError));
    return 0;
}

} // namespace

QString FormatLngx(const char* key, const QString& argument) {
    QString text = lngx_string(key);
    // The first "%s" is replaced by position, so a "%s" or "%1" inside the argument stays as it
    // is.
    if (text.contains(QLatin1String("%s")))
        return text.replace(text.indexOf(QLatin1String("%s")), 2, argument);
    if (text.contains(QLatin1String("%1")))
        return text.arg(argument);
    // A text without a placeholder still shows the argument, on a line of its own.
    return text + QLatin1Char('\n') + argument;
}

bool SaveImageViaLibrary(const QString& path, const PackedDib& image, ImageFileInfo* record,
                         bool waitCursor) {
    if (!image)
        return false;
    const std::int64_t pixels = std::int64_t(image.width()) * image.height();
    // The limit is 5 * 1024 * 1024 pixels: 4000 x 3000 = 12000000 shows the wait cursor, 1920 x
    // 1080 = 2073600 does not. The lower bound lets a negative height, the DIB sign for top-down
    // rows, count by its size too.
    WaitCursor cursor(waitCursor && (pixels > 5242880 || pixels < -5242880));
    // With the field switched off the stamp is cleared in the caller's own record, so it is still
    // 0 after the call.
    if (record && record->TimeStamp != 0 && !TheMetadataFieldList().IsEnabled("timestamp"))
        record->TimeStamp = 0;
    if (IsMonoFrame(image)) {
        // If the grey picture cannot be made, the save fails and the mono frame is not written in
        // its place.
        const PackedDib grey = GreyPictureOfMonoFrame(image);
        return grey && Fotrix_Save(path.toStdString(), grey, record);
    }
    return Fotrix_Save(path.toStdString(), image, record);
}

bool CanFormatKeepMeasurements(const QString& path, std::size_t length) {
    const int id = Fotrix_FormatOfExtension(SuffixOf(path));
    const FormatInfo* info = Fotrix_GetFmtInfo(id);
    // JPEG has a size limit that the other formats with the flag do not have here: 65000 bytes
    // pass, 65001 do not. An extension without format information is refused.
    return info && (info->flags & kFmtKeepsMeasurements) && (length < 65001 || id != kFmtJpeg);
}

bool CanFileKeepMeasurements(const QString& path, std::size_t length) {
    // TFT is matched by its ending because env.writeTft handles it instead of the library; the
    // length plays no part for it.
    return CanFormatKeepMeasurements(path, length) || HasSuffix(path, ".tft");
}

// Tries the stored extension first, then the one used for naming, each against the length. An
// empty stored setting goes straight to the last line.
QString ChooseMeasurementExt(std::size_t length, bool fromSave, bool astro) {
    const Profile& p = AppProfile();
    const QString saved =
        settings::Get(p, fromSave ? settings::kLastSaveExtension : settings::kNamingExtension, {});
    if (!saved.isEmpty()) {
        // The setting holds the bare extension; the dot is put in front so that the suffix tests,
        // which look for one, can work on it as on a file name.
        const QString dotted = QLatin1Char('.') + saved;
        if (CanFileKeepMeasurements(dotted, length))
            return dotted;
        const QString naming = settings::Get(p, settings::kNamingExtension, DefaultNamingExtension(astro));
        if (!naming.isEmpty() && CanFileKeepMeasurements(QLatin1Char('.') + naming, length))
            return QLatin1Char('.') + naming;
    }
    return astro ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

SaveResult WriteImageFile(const SaveEnvironment& env, const QString& path, const PackedDib& image,
                          ImageFileInfo& record, bool captured, bool raw, bool withMeasurements) {
    if (HasSuffix(path, ".tft")) {
        const WriteErrorCapture error;
        if (env.writeTft && env.writeTft(path, image, record, withMeasurements))
            return kSavedImage | kSavedMeasurements;
        Warn(env, SaveFailureText(path, error.Take()));
        return 0;
    }
    // ".fit" counts as FITS in astronomy mode alone; otherwise such a name goes on to the library.
    if (HasSuffix(path, ".fits") || (env.astronomyMode && HasSuffix(path, ".fit"))) {
        FrameMetadata metadata{};
        FillMetadataFromFileInfo(metadata, &record);
        double exposure = 0;
        // A record of 1/250 gives 0.004. Requiring both parts to be at least 1 also rules out a
        // division by zero; without a usable exposure the writer gets 0.
        if (env.viewCaptured && record.ExposureNumerator >= 1 && record.ExposureDenominator >= 1)
            exposure = double(record.ExposureNumerator) / double(record.ExposureDenominator);
        const WriteErrorCapture error;
        // Success is 0 here, unlike the true of writeTft. The measurements bit is not returned, so
        // their modified flag stays set after a FITS save.
        if (env.writeFits && env.writeFits(path, image, metadata, raw, captured, exposure, record) == 0)
            return kSavedImage;
        Warn(env, SaveFailureText(path, error.Take()));
        return 0;
    }
    // The block lives for this call only; the record never keeps a pointer to it afterwards.
    std::vector<std::uint8_t> block;
    // With measurements the full layer set goes in; without them, and outside astronomy mode, just
    // the calibration does.
    if (withMeasurements) {
        if (env.serializeMeasurements)
            block = env.serializeMeasurements();
    } else if (!env.astronomyMode && env.calibrationBlob) {
        block = env.calibrationBlob(record.Calibration);
    }
    // Declared after block and therefore destroyed before it, so the record lets go of the pointer
    // while the buffer still exists, on every return below. When block is empty, set is false and
    // a pointer the caller put into the record is left alone.
    struct ClearPointer {
        ImageFileInfo& r;
        bool set;
        ~ClearPointer() {
            if (set) {
                r.MeasurementData = nullptr;
                r.MeasurementDataLength = 0;
            }
        }
    } clear{record, !block.empty()};
    if (!block.empty()) {
        record.MeasurementData = block.data();
        record.MeasurementDataLength = std::uint32_t(block.size());
    }
    if (!record.MeasurementData)
        record.MeasurementDataLength = 0; // a size probe is no data
    const std::size_t length = record.MeasurementData ? record.MeasurementDataLength : 0;
    if (length == 0)
        return WriteThroughLibrary(env, path, image, record, kSavedImage, true);
    if (CanFormatKeepMeasurements(path, length))
        return WriteThroughLibrary(env, path, image, record, kSavedImage | kSavedMeasurements, false);
    // The format cannot keep them: write the image alone, after asking unless the reminder is off.
    const auto dropMeasurements = [&] {
        record.MeasurementData = nullptr;
        record.MeasurementDataLength = 0;
        return WriteThroughLibrary(env, path, image, record, kSavedImage, true);
    };
    // With no way to ask, the image is written without the measurements, just as when the reminder
    // is off.
    if (!settings::Get(AppProfile(), settings::kRemindSaveNotTft) || !env.askReminder)
        return dropMeasurements();
    // Reselect and Cancel return before anything is written; their separate bits let the caller
    // tell a wish for another format from giving up.
    switch (env.askReminder(length)) {
    case ReminderAnswer::Reselect:
        return kSaveReselect;
    case ReminderAnswer::Cancel:
        return kSaveCancelled;
    default:
        return dropMeasurements();
    }
}

SaveResult SaveWithMeasurements(const SaveEnvironment& env, const QString& path, PackedDib& image,
                                ImageFileInfo& record, bool captured, bool raw, bool force) {
    CompleteColorCount(image);
    if (force || env.astronomyMode)
        return WriteImageFile(env, path, image, record, captured, raw, true);
    if (settings::Get(AppProfile(), settings::kCaptureWithMeasurement) != 0)
        return WriteImageFile(env, path, image, record, captured, raw, true);
    // Deep colour images are not drawn into and go out with at most their calibration.
    if (dib_is_deep_color(image.bitCount()) || !env.renderMeasurements)
        return WriteImageFile(env, path, image, record, captured, raw, false);
    bool cancelled = false;
    PackedDib drawn = env.renderMeasurements(image, &cancelled);
    if (cancelled)
        return kSaveCancelled;
    // When the renderer gives no picture but does not report a cancel, the undrawn image is saved.
    return WriteImageFile(env, path, drawn ? drawn : image, record, captured, raw, false);
}

QString MakeWindowTitle(const QString& path, bool isUrl, bool modified) {
    QString name;
    if (isUrl) {
        // For "pics/my%20cell.jpg?w=2" the part before the "?" becomes "pics/my cell.jpg", the
        // query is put back as it was and then cut off, and the text after the last slash, "my
        // cell.jpg", is the name.
        QString unescaped = QUrl::fromPercentEncoding(path.section(QLatin1Char('?'), 0, 0).toUtf8());
        const int query = path.indexOf(QLatin1Char('?'));
        if (query >= 0)
            unescaped += path.mid(query);
        const int q = unescaped.lastIndexOf(QLatin1Char('?'));
        if (q >= 0)
            unescaped.truncate(q);
        name = unescaped.mid(unescaped.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole text.
        name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    if (modified)
        name += QLatin1Char('*');
    return name;
}

bool ApplySaveResult(SaveResult result, std::uint32_t& flags, bool imageKind, bool measurementsForAnyKind) {
    const std::uint32_t before = flags;
    if ((result & kSavedImage) && imageKind)
        flags &= ~kImageModified;
    // Measurements can belong to a view that is not an image, so the caller may let this flag be
    // cleared for other kinds too.
    if ((result & kSavedMeasurements) && (imageKind || measurementsForAnyKind))
        flags &= ~kMeasurementsModified;
    // False also when the saved parts were already unmodified, as no title change is due then.
    return flags != before;
}
