/*
 * Makes image documents ready for use: each gets the function that builds its layer set and the
 * TFT variant read from the profile at creation.
 */
#include "files/document_factory.h"

#include "measure/model/layer_set.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

namespace {

// The callback LayerSet takes has a QObject argument, which is dropped here.
std::unique_ptr<DocumentLayers> MakeLayerSet(std::function<void()> changed) {
    return std::make_unique<LayerSet>(nullptr, [changed = std::move(changed)](QObject*) { changed(); });
}

} // namespace

std::unique_ptr<ImageDocument> NewImageDocument(FrameKind kind) {
    auto document = std::make_unique<ImageDocument>(kind, &MakeLayerSet);
    document->SetOptionsTftVariant(settings::Get(AppProfile(), settings::kTftCompress));
    return document;
}
