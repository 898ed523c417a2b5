/*
 * Turns a path into an image, or into a decision on how to open it. The preview and the reader
 * choice sort paths alike: the current mode's own formats by name pattern first, then the
 * image-file library. Readers of own formats sit in one shared record that starts empty, so a
 * preview needs its owner to have registered first. The open decision settles the target and
 * window kind without reading pixels; the library step then delivers the image with any
 * measurement bytes, or an error text.
 */
#include "files/image_open.h"

#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

QString FormatPatterns(int formatId) {
    QStringList patterns;
    for (const ExtFmtRow* row = Fotrix_ExtFmt(); row->ext; ++row)
        if (row->id == formatId)
            patterns << QStringLiteral("*.") + QString::fromUtf16(row->ext);
    return patterns.join(QLatin1Char(';'));
}

std::vector<FileFilterEntry> BuildOpenFilter(bool astro, int* initialIndex) {
    std::vector<FileFilterEntry> entries;
    QStringList all;
    for (int i = 0; i < kFotrixFormatSlots; ++i) {
        if (astro && i == 16)
            continue;
        const FormatInfo* info = Fotrix_GetFmtInfo(i);
        if (!info)
            continue;
        // A format without a row in the extension table would give a filter entry that matches
        // nothing, so it is left out.
        const QString patterns = FormatPatterns(i);
        if (patterns.isEmpty())
            continue;
        entries.push_back(
            {QStringLiteral("%1 (%2)").arg(QString::fromUtf16(info->description), patterns), patterns});
        all << patterns;
    }
    if (astro) {
        entries.push_back({QStringLiteral("SER (*.ser)"), QStringLiteral("*.ser")});
        entries.push_back({QStringLiteral("FITS (%1)").arg(FitsNamePatterns()), FitsNamePatterns()});
        all << QStringLiteral("*.ser") << FitsNamePatterns();
    } else {
        entries.push_back({QStringLiteral("TFT (*.tft)"), QStringLiteral("*.tft")});
        all << QStringLiteral("*.tft");
    }
    const QString allPatterns = all.join(QLatin1Char(';'));
    entries.push_back(
        {QStringLiteral("%1 (%2)").arg(lngx_string("ids_allsupported"), allPatterns), allPatterns});
    // Taken before the all-files entry is added: with five entries so far the index is 4, the
    // all-supported entry just pushed.
    if (initialIndex)
        *initialIndex = int(entries.size()) - 1;
    entries.push_back({lngx_string("ids_allfiles") + QStringLiteral(" (*.*)"), QStringLiteral("*")});
    return entries;
}

QString FilterString(const std::vector<FileFilterEntry>& entries) {
    QStringList parts;
    for (const auto& e : entries)
        parts << e.label;
    return parts.join(QStringLiteral(";;"));
}

bool MatchesPattern(const QString& path, const QString& pattern) {
    // Shell-style match on the whole path: "*" any run of characters, "?" one character.
    QString re;
    // Other characters are escaped, so "*.ser" becomes ".*\.ser" and its dot matches only a dot.
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    // Anchoring at both ends keeps "a.ser.bak" from matching "*.ser".
    const QRegularExpression expression(QRegularExpression::anchoredPattern(re),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    return expression.match(path).hasMatch();
}

OwnFormatReaders& TheOwnFormatReaders() {
    // Built on the first call, so owners can register during static initialisation in any order.
    static OwnFormatReaders readers;
    return readers;
}

PackedDib LoadPreviewImage(const QString& path, bool astro) {
    OwnFormatReaders& own = TheOwnFormatReaders();
    PackedDib image;
    // An own format whose reader is not registered leaves the image empty; it does not fall
    // through to the library.
    if (astro && MatchesPattern(path, QStringLiteral("*.ser"))) {
        if (own.serFirstFrame)
            image = own.serFirstFrame(path);
    } else if (astro && IsFitsName(path)) {
        if (own.fits)
            image = own.fits(path);
    } else if (!astro && MatchesPattern(path, QStringLiteral("*.tft"))) {
        if (own.tftImageOnly)
            image = own.tftImageOnly(path);
    } else {
        ImageFileInfo info{};
        info.PixelsOnly = 1;
        image = Fotrix_Open(path.toStdString(), &info);
        if (image && dib_is_deep_color(image.bitCount()))
            image = Fotrix_ConvertTo24(image);
    }
    if (image && (image.width() == 0 || image.height() == 0))
        return {};
    return image;
}

PreviewRect PreviewPlacement(int w, int h, int cw, int ch) {
    if (w <= 0 || h <= 0 || cw <= 2 || ch <= 2)
        return {0, 0, 0, 0};
    // The side that is relatively larger fills the area less the frame. A 400 x 200 image in 202 x
    // 202 gives 1.98 > 0.99, so the width is 200, the height 200 * 200 / 400 = 100 and the top
    // (202 - 100) / 2 = 51.
    if (double(w) / cw > double(h) / ch) {
        const int height = int(double(h) * (cw - 2) / w);
        return {1, (ch - height) / 2, cw - 2, height};
    }
    const int width = int(double(w) * (ch - 2) / h);
    return {(cw - width) / 2, 1, width, ch - 2};
}

LibraryOpenResult OpenWithLibrary(const QString& path, const std::vector<std::uint8_t>* downloaded,
                                  ImageFileInfo& info, bool astro) {
    LibraryOpenResult result;
    ClearFileInfo(info);
    // Set after the record is cleared, so that the request is still there when the library reads
    // it.
    if (!astro)
        info.MeasurementDataLength = 1; // asks for embedded measurement data
    // A null pointer means read from the path; an empty download gives no image without calling
    // the library.
    if (downloaded)
        result.image = downloaded->empty() ? PackedDib{}
                                           : Fotrix_OpenMemory(downloaded->data(), downloaded->size(), &info);
    else
        result.image = Fotrix_Open(path.toStdString(), &info);
    std::size_t length = 0;
    // The block is taken even when the open failed, but its bytes are copied only alongside an
    // image.
    FotrixBlock block = Fotrix_TakeMeasurementData(info, &length);
    if (result.image && block && length)
        result.measurement.assign(block.get(), block.get() + length);
    if (!result.image)
        result.errorText = QString::fromStdU16String(InfoErrorText(info));
    return result;
}

OpenDecisionResult DecideOpen(const QString& path, const QStringList& openPaths) {
    OpenDecisionResult r;
    if (path.isEmpty())
        return r;
    r.target = path;
    const bool url = IsUrl(path);
    if (!url) {
        const QFileInfo fi(path);
        // The link is replaced only by a target that exists; otherwise the link's own path stays
        // the target.
        if (fi.isSymLink()) {
            const QString resolved = fi.symLinkTarget();
            if (!resolved.isEmpty() && QFileInfo::exists(resolved))
                r.target = resolved;
        }
    }
    // Compared after the link is resolved, so a link to an open file activates that file's window.
    // This runs before the existence check: a file deleted while shown still activates its window.
    for (int i = 0; i < openPaths.size(); ++i)
        if (openPaths[i].compare(r.target, Qt::CaseInsensitive) == 0) {
            r.decision = OpenDecision::ActivateExisting;
            r.existingIndex = i;
            return r;
        }
    // A broken link is opened as the link file itself (the reader then reports it).
    if (!url && !QFileInfo::exists(r.target) && !QFileInfo(r.target).isSymLink()) {
        r.decision = OpenDecision::NotFound;
        return r;
    }
    // Astronomy mode plays no part here, and a web address ending in ".ser" gets an image window.
    r.decision = (!url && MatchesPattern(r.target, QStringLiteral("*.ser"))) ? OpenDecision::OpenSerWindow
                                                                             : OpenDecision::OpenImageWindow;
    return r;
}

GreyArea MiddleThird(int width, int height) {
    const float w = float(width), h = float(height);
    // The edges stay fractional: 300 x 150 gives 100, 50, 200, 100, while a width of 100 gives
    // about 33.3 to 66.7.
    return {w / 3.0f, h / 3.0f, w - w / 3.0f, h - h / 3.0f};
}

OpenReader ChooseOpenReader(const QString& path, bool astro) {
    // Outside astronomy mode a ".ser" path goes to the library, as a ".tft" path does inside it.
    if (astro && MatchesPattern(path, QStringLiteral("*.ser")))
        return OpenReader::Ser;
    if (astro && IsFitsName(path))
        return OpenReader::Fits;
    if (!astro && MatchesPattern(path, QStringLiteral("*.tft")))
        return OpenReader::Tft;
    return OpenReader::Library;
}
