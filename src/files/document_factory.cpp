#include "files/document_factory.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

std::unique_ptr<ImageDocument> NewImageDocument(FrameKind kind) {
    auto document = std::make_unique<ImageDocument>(kind);
    document->SetOptionsTftVariant(settings::Get(AppProfile(), settings::kTftCompress));
    return document;
}
