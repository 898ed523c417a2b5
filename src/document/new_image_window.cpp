#include "document/new_image_window.h"

#include "platform/module_host.h"

#include <cstring>

QMdiSubWindow* OpenImageWindow(PackedDib& image, AttachImageArgs args) {
    ModuleHost* host = ActiveModuleHost();
    NewImageWindows* windows = host ? host->Find<NewImageWindows>() : nullptr;
    return windows ? windows->Open(image, std::move(args)) : nullptr;
}

QMdiSubWindow* OpenImageCopy(const PackedDib& image) {
    if (image.empty())
        return nullptr;
    PackedDib copy = PackedDib::Allocate(image.size());
    if (copy.empty())
        return nullptr;
    std::memcpy(copy.data(), image.data(), image.size());
    return OpenImageWindow(copy, AttachImageArgs{});
}
