// Feeds arbitrary text to the latitude/longitude parser and the metadata profile texts.
#include "files/metadata_fields.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    double value = 0;
    ParseLatLong(text, true, &value);
    ParseLatLong(text, false, &value);
    (void)UnescapeMetadataValue(text);
    return 0;
}
