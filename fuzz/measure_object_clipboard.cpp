// The measurement objects' clipboard block as Paste reads it: once as given and once behind the
// clipboard tag, so that the object and group readers are reached too; a block that reads is pasted
// into a layer and copied again.
#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/model/object_clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LayerSet set(nullptr, {});
    set.AddLayer(nullptr);
    PasteObjects(set, std::span(data, size));

    std::vector<std::uint8_t> block(kMeasureClipboardFormat,
                                    kMeasureClipboardFormat + std::strlen(kMeasureClipboardFormat) + 1);
    block.insert(block.end(), data, data + size);
    if (PasteObjects(set, block)) {
        set.selection().selected.clear();
        const std::vector<std::uint8_t> again = CopyObjects(set);
        (void)again;
    }
    return 0;
}
