#pragma once
// The user-interface side of the measurement layers of image views: repaints, error boxes and
// questions the layer model asks for.

#include "image/packed_dib.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>

class CScopeView;
class ImageDocument;
class ViewOverlay;

// Installs the layer model's hooks (repaint of a view, error box, yes/no question).
void InstallMeasurementViewHooks();

// A new view draws its document's layers in the overlay slot and activates them with its window.
void InitMeasurementLayers(CScopeView& view, std::shared_ptr<ViewOverlay>& overlaySlot);
// Hands the layers the view's zoom, picture position and image rectangle, by which they map image
// pixels to the window.
void SyncLayerMapping(const CScopeView& view);

// Parses serialized layers into the view's document; the calibration then goes where it is known:
// the layers' own when they carry one, else the view's. False (the set empty, an error shown) for a
// damaged image.
bool LoadViewMeasurements(CScopeView& view, std::span<const std::uint8_t> image);
// Number of measurement objects in all layers of the document.
int MeasurementObjectCount(const ImageDocument& document);
// The document's layer set serialized for a capture that carries it; null when the set holds no
// object or cannot be written.
std::unique_ptr<QByteArray> SerializeMeasurementsForCapture(const ImageDocument& document);
// A live view's layers take a calibration: repainted and announced to the panes.
void SetLiveLayerCalibration(CScopeView& view, double pixelsPerMetre);
// A live picture changed size: every object goes and the set starts over on the new size.
void ResetLiveLayers(CScopeView& view, int width, int height);
