/*
 * Works out what a Save As dialog offers and how name and type follow each other, without showing
 * a dialog. BuildSaveFilter makes the type list from the picture; SelectInitialType picks a row of
 * it, FormatOfEntry turns a row into a format id and RenameForType fits the name to it. These
 * three go by a row's patterns and ignore its label, so the extension inside a pattern ties them
 * together. ProposeSaveName supplies a starting name. No state is kept between calls.
 */
#include "files/save_as.h"

#include "files/fits_file.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/mono_frame_picture.h"
#include "files/tft_file.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>

namespace {

// Cuts at the first dot: "*.tif" gives "tif", "*.*" gives "*", and a pattern without a dot gives
// an empty text.
QString PatternExt(const QString& pattern) {
    const int dot = pattern.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : pattern.mid(dot + 1);
}

bool EntryHasExt(const SaveTypeEntry& e, const QString& ext) {
    for (const QString& p : e.patterns)
        if (PatternExt(p).compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A dot in first place starts no suffix: ".png" has none, while "a.b.png" has "png".
QString SuffixOf(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

} // namespace

int SaveDialogBitsPerChannel(const PackedDib& image) {
    if (image.header()->biCompression != BI_RGB)
        return image.bitCount();
    // Deeper pictures are taken as three channels: 48 bits give 16 per channel.
    if (image.bitCount() > 32)
        return image.bitCount() / 3;
    if (image.bitCount() > 8 && image.bitCount() <= 16)
        return image.bitCount(); // grey
    return 8;
}

std::vector<SaveTypeEntry> BuildSaveFilter(const PackedDib& image, std::size_t probe, bool astro) {
    std::vector<SaveTypeEntry> entries;
    QStringList all;
    const bool raw = dib_is_bayer_fourcc(image.header()->biCompression);
    // The library is handed a mono frame as its grey picture (see SaveImageViaLibrary).
    const PackedDib grey = GreyPictureOfMonoFrame(image);
    const PackedDib& libraryPicture = grey ? grey : image;
    for (int i = 0; i < kFotrixFormatSlots; ++i) {
        if (astro && i == 16)
            continue;
        ImageFileInfo probeInfo{};
        probeInfo.FormatId = i;
        // Only the length is set, with no data behind it: the library is asked whether it could
        // save a block of this size.
        probeInfo.MeasurementDataLength = std::uint32_t(probe);
        const FormatInfo* info = Fotrix_GetFmtInfo(i);
        if (!info || !Fotrix_CanSave(libraryPicture, probeInfo))
            continue;
        const QString patterns = FormatPatterns(i);
        entries.push_back({QStringLiteral("%1 (%2)").arg(QString::fromUtf16(info->description), patterns),
                           patterns.split(QLatin1Char(';'))});
        all << patterns;
    }
    // The system's own types are offered only for pictures their writers take.
    if (astro) {
        if (CanWriteFits(image)) {
            entries.push_back(
                {QStringLiteral("FITS (*.fit;*.fits)"), {QStringLiteral("*.fit"), QStringLiteral("*.fits")}});
            all << QStringLiteral("*.fit;*.fits");
        }
        // One element of the list may hold several patterns, such as "*.fit;*.fits"; joining and
        // splitting again leaves one pattern per element, which EntryHasExt relies on.
        entries.push_back(
            {lngx_string("ids_allsupported"), all.join(QLatin1Char(';')).split(QLatin1Char(';'))});
    } else {
        if (CanWriteTft(image)) {
            entries.push_back({QStringLiteral("TFT (*.tft)"), {QStringLiteral("*.tft")}});
            all << QStringLiteral("*.tft");
        }
        if (!raw)
            entries.push_back(
                {lngx_string("ids_allsupported"), all.join(QLatin1Char(';')).split(QLatin1Char(';'))});
    }
    entries.push_back({lngx_string("ids_allfiles") + QStringLiteral(" (*.*)"), {QStringLiteral("*.*")}});
    return entries;
}

int FormatOfEntry(const SaveTypeEntry& e, bool astro) {
    if (e.patterns.isEmpty())
        return 0;
    // The first pattern alone decides, so an entry that gathers many types is judged by the first
    // of them.
    const QString ext = PatternExt(e.patterns.front()).toLower();
    if (astro && (ext == QLatin1String("fit") || ext == QLatin1String("fits")))
        return kFormatFits;
    if (!astro && ext == QLatin1String("tft"))
        return kFormatTft;
    const int id = Fotrix_FormatOfExtension(ext.toStdU16String());
    return id < 0 ? 0 : id;
}

// The result is a bare name: folders are cut off even when the extension stays as it was.
QString RenameForType(const QString& name, const SaveTypeEntry& e) {
    QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString ext = SuffixOf(base);
    if (!ext.isEmpty() && EntryHasExt(e, ext))
        return base;
    if (e.patterns.isEmpty())
        return base;
    const QString wanted = PatternExt(e.patterns.front()).toLower();
    if (wanted.isEmpty() || wanted.contains(QLatin1Char('*')))
        return base;
    // Only the last suffix is replaced: "a.b.png" with a first pattern of "*.tif" becomes
    // "a.b.tif".
    if (!ext.isEmpty())
        base.chop(ext.size() + 1);
    return base + QLatin1Char('.') + wanted;
}

int SelectInitialType(const std::vector<SaveTypeEntry>& entries, const QString& name,
                      const QString& defaultExt, const QString& lastExt) {
    QString n = name;
    while (!n.isEmpty() && n.back().isSpace())
        n.chop(1);
    QString ext = SuffixOf(n);
    // A name without a suffix selects the first entry; the default and the last used extension
    // count only when the name is blank.
    if (!n.isEmpty() && ext.isEmpty())
        return 0;
    if (n.isEmpty())
        ext = defaultExt.isEmpty() ? lastExt : defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    for (int i = 0; i < int(entries.size()); ++i)
        if (EntryHasExt(entries[std::size_t(i)], ext))
            return i;
    return 0;
}

QString ProposeSaveName(const QString& path, std::size_t probe, bool astro, bool* kept) {
    QString p = path;
    bool keep = false;
    if (p.contains(QLatin1Char('/'))) {
        if (probe) {
            keep = CanFileKeepMeasurements(p, probe);
            if (!keep) {
                const QString ext = ChooseMeasurementExt(probe, true, astro);
                const int dot = p.lastIndexOf(QLatin1Char('.'));
                // A dot before the last slash belongs to a folder: for "/a.b/shot" nothing is cut
                // and the extension is added after "shot".
                if (dot > p.lastIndexOf(QLatin1Char('/')))
                    p.truncate(dot);
                p += ext;
            }
        } else if (p.endsWith(QLatin1String(".dng"), Qt::CaseInsensitive)) {
            p.chop(4);
        }
    }
    if (kept)
        *kept = keep;
    // A path without a slash skipped the changes above and proposes no name.
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : p.mid(slash + 1);
}

QString ExtensionToRemember(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    return ext == QLatin1String("tft") ? QString() : ext;
}
