/*
 * Supplies screen scaling, the per-user data path, fonts, text measurement and pen styles. The
 * scaling functions share one cached resolution, read on first use, which also sets the pixel size
 * of point-sized fonts. Functions that need a running QGuiApplication test for it and return a
 * neutral result without one.
 */
#include "config/display_helpers.h"

#include "config/app_identity.h"
#include "platform/paths.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

struct ScreenDpi {
    int x = 96;
    int y = 96;
    bool cached = false;
};

ScreenDpi& screenDpi() {
    static ScreenDpi dpi;
    return dpi;
}

// Names from the configuration file become folder names: keep them to one plain path component.
bool isPlainFolderName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

void CacheScreenDpi() {
    ScreenDpi& dpi = screenDpi();
    if (dpi.cached)
        return;
    // Set before the screen is looked up, so the first call decides for the whole process: made
    // before a QGuiApplication exists, it fixes 96.
    dpi.cached = true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi.x = int(std::lround(screen->logicalDotsPerInchX()));
        dpi.y = int(std::lround(screen->logicalDotsPerInchY()));
        // One unusable axis resets both, so the two never mix a real value with a fallback.
        if (dpi.x <= 0 || dpi.y <= 0)
            dpi.x = dpi.y = 96;
    }
}

int ScreenDpiX() {
    CacheScreenDpi();
    return screenDpi().x;
}

int ScreenDpiY() {
    CacheScreenDpi();
    return screenDpi().y;
}

void SetScreenDpiForTesting(int dpiX, int dpiY) {
    // The true flag keeps CacheScreenDpi from overwriting these values.
    screenDpi() = ScreenDpi{dpiX, dpiY, true};
}

int ScaleForDpi(int size) {
    // At 144 dots per inch a size of 16 becomes 24.
    return MulDiv(size, ScreenDpiY(), 96);
}

// An empty company or product name fails, so the identity must be filled in first. On failure
// *path is not written, though the folder may already have been created.
bool GetUserDataFilePath(QString* path, const QString& extension) {
    const QString root = LocalAppDataRoot();
    const AppIdentity& id = Identity();
    if (root.isEmpty() || !isPlainFolderName(id.companyName) || !isPlainFolderName(id.productName))
        return false;
    const QString folder = QDir(root).filePath(id.companyName + QLatin1Char('/') + id.productName);
    if (!QDir().mkpath(folder))
        return false;
    if (extension.isEmpty()) {
        *path = folder;
        return true;
    }
    const QString base = ExecutableBaseName();
    if (base.isEmpty())
        return false;
    *path = QDir(folder).filePath(base + extension);
    return true;
}

std::optional<UiFont> CreateUiFont(int height, int escapement) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    UiFont result{QGuiApplication::font(), 0};
    if (height != 0)
        result.font.setPixelSize(std::abs(height));
    result.escapement = escapement;
    return result;
}

std::optional<QFont> CreateDWriteTextFormat(const QString& family, double size, int weight) {
    // At 96 dots per inch 12 points become 16 pixels, while -20 is 20 pixels at any resolution.
    const double pixels = size < 0 ? -size : size * ScreenDpiX() / 72.0;
    const int pixelSize = int(std::lround(pixels));
    // A size of 0.3 points at 96 dots per inch is 0.4 pixels, which rounds to 0 and gives no font.
    if (!std::isfinite(pixels) || pixelSize <= 0 || pixels > 10000.0)
        return std::nullopt;
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    return font;
}

QSize MeasureDWriteText(const QString& text, const QFont& font) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {0, 0};
    const QSizeF size = QFontMetricsF(font).size(0, text);
    // Rounding up keeps a fractional last pixel inside the box: 40.2 becomes 41.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

Qt::PenStyle PenStyleFromGdi(int style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}
