/*
 * Scales offsets from the picture's origin: at zoom 3/2 and origin 10, image x 4 maps to window x
 * 16, and 16 maps back to 4.
 */
#include "document/active_document.h"

#include "platform/win32_math.h"

QPoint DocumentMapping::ImageToWindow(QPoint image) const {
    return {origin.x() + MulDiv(image.x(), zoomNum, zoomDen),
            origin.y() + MulDiv(image.y(), zoomNum, zoomDen)};
}

QPoint DocumentMapping::WindowToImage(QPoint window) const {
    return {MulDiv(window.x() - origin.x(), zoomDen, zoomNum),
            MulDiv(window.y() - origin.y(), zoomDen, zoomNum)};
}

bool DocumentMapping::ContainsImagePoint(QPoint image) const {
    // The right and bottom edges are exclusive, so an empty picture contains no point.
    return image.x() >= 0 && image.y() >= 0 && image.x() < pictureSize.width() &&
           image.y() < pictureSize.height();
}
