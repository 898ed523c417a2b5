#pragma once
// What an image document asks of its measurement layers: the picture they measure on, the window they
// draw in, their repaint, their calibration and their serialized form. The measurement model's layer
// set is one (measure/model/layer_set.h); the document is handed it when it is made
// (files/document_factory.h) and never needs the layers' own classes.

#include "image/packed_dib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class LayerSet;
class QObject;

class DocumentLayers {
public:
    virtual ~DocumentLayers() = default;

    // The layer set itself, for the callers that work on its objects.
    virtual LayerSet& Model() = 0;

    // The picture the layers measure on (held, not owned: the document lets go before it does); null
    // for none.
    virtual void SetImage(SharedDib image) = 0;
    // The window showing the layers (their hook finds them by it); null for none.
    virtual void SetViewWindow(QObject* view) = 0;
    // How the layers ask to be drawn again.
    virtual void SetRepaint(std::function<void()> repaint) = 0;
    // Moves every object by the offset (a picture whose origin moved: undoing a crop).
    virtual void OffsetShapes(int dx, int dy) = 0;
    // Whether a layer exists.
    virtual bool HoldsLayer() const = 0;
    // Pixels per metre; 0 when unknown.
    virtual double calibration() const = 0;
    virtual void SetCalibration(double pixelsPerMetre) = 0;
    virtual std::uint32_t GetSerializedSize() const = 0;
    // False leaves the layers as a damaged set made them.
    virtual bool Parse(std::span<const std::uint8_t> serialized) = 0;
    // Drops every layer and the calibration.
    virtual void Clear() = 0;
};

// Makes a document's layers; `changed` runs after every change of them.
using DocumentLayersMaker = std::function<std::unique_ptr<DocumentLayers>(std::function<void()> changed)>;
