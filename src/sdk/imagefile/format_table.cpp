/*
 * Keeps the table of image formats and runs opening and saving through it. Opening picks a codec
 * by the data's signature, falling back on the extension for codecs without one, and `DecodeWith`
 * then fills the caller's record. Saving picks the codec from the record and the file name,
 * encodes to a temporary path and replaces the target only at the end. The registry is built on
 * first use, and the public tables hold pointers into its codecs' strings, so they must be rebuilt
 * whenever a slot changes. Failures reach the caller as text in `ImageFileInfo`.
 */
#include "sdk/imagefile/codec_internal.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/imagefile/mapped_file.h"
#include "sdk/imagefile/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `info` points at strings owned by `codec` in the same slot and is filled in by `RebuildTables`,
// so a newly stored slot has it empty.
struct Slot {
    FotrixCodec codec;
    FormatInfo info;
};

struct Registry {
    std::mutex mutex;
    std::array<std::optional<Slot>, kFotrixFormatSlots> slots;
    // Starts with just the closing row, so walking the table works even before it is filled.
    std::vector<ExtFmtRow> extTable{ExtFmtRow{nullptr, 0}};

    // Must run after each change to `slots`: replacing a codec frees or moves the strings that the
    // rows point to. Rows handed out earlier are invalid afterwards.
    void RebuildTables() {
        extTable.clear();
        for (auto& slot : slots) {
            if (!slot)
                continue;
            const FotrixCodec& c = slot->codec;
            slot->info = FormatInfo{c.id, c.extensions.empty() ? u"" : c.extensions.front().c_str(),
                                    c.name.c_str(), c.description.c_str(), c.flags};
        }
        // Own extensions first so that each format's row order follows its extension list.
        for (auto& slot : slots)
            if (slot)
                for (const auto& ext : slot->codec.extensions)
                    extTable.push_back(ExtFmtRow{ext.c_str(), slot->codec.id});
        // The null extension marks the end for callers that walk the table without a count.
        extTable.push_back(ExtFmtRow{nullptr, 0});
    }
};

Registry& TheRegistry() {
    // A static initialiser runs once even with several threads arriving together, so the built-in
    // formats are registered exactly once.
    static Registry* registry = [] {
        static Registry r;
        for (auto make :
             {fotrix::MakeBmpCodec, fotrix::MakeTiffCodec, fotrix::MakeJpegCodec, fotrix::MakePngCodec,
              fotrix::MakeGifCodec, fotrix::MakeWebpCodec, fotrix::MakeDngCodec}) {
            FotrixCodec codec = make();
            // The id is read before the codec is moved from. It serves directly as the slot index,
            // so a built-in id must lie below `kFotrixFormatSlots`.
            const int id = codec.id;
            r.slots[std::size_t(id)] = Slot{std::move(codec), {}};
        }
        r.RebuildTables();
        return &r;
    }();
    return *registry;
}

// Accepts any number, including the -1 that an extension lookup returns for an unknown name; that
// gives null like an empty slot.
const FotrixCodec* CodecById(int id) {
    Registry& r = TheRegistry();
    if (id < 0 || id >= kFotrixFormatSlots || !r.slots[std::size_t(id)])
        return nullptr;
    return &r.slots[std::size_t(id)]->codec;
}

// Folds ASCII letters only, so the comparison does not depend on the locale.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::u16string ExtensionOf(const std::filesystem::path& path) {
    std::u16string ext = path.extension().u16string();
    if (!ext.empty() && ext.front() == u'.')
        ext.erase(0, 1);
    return ext;
}

PackedDib DecodeWith(const FotrixCodec& codec, const std::uint8_t* data, std::size_t size,
                     ImageFileInfo* info, std::string& error) {
    ImageFileInfo scratch{};
    ImageFileInfo& target = info ? *info : scratch;
    // Both flags are read before the fields are cleared below. On entry a `MeasurementDataLength`
    // of 1 is a request for the measurement block, not a size.
    const bool pixelsOnly = info && info->PixelsOnly;
    const bool wantMeasurement = info && !pixelsOnly && info->MeasurementDataLength == 1;
    if (info && !pixelsOnly) {
        // Cleared up front, so a failed decode or a file without measurements leaves no stale
        // pointer or length.
        info->MeasurementData = nullptr;
        info->MeasurementDataLength = 0;
    }
    DecodedExtras extras;
    PackedDib image;
    try {
        image = codec.decode(data, size, target, wantMeasurement, extras, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the image";
        image = {};
    }
    if (!image)
        return image;
    target.FormatId = codec.id;
    if (wantMeasurement && !extras.measurement.empty()) {
        // Comes from `malloc` because `Fotrix_Free` releases it with `free`. If this allocation
        // fails, the image is still returned, only without its measurements.
        auto* block = static_cast<std::uint8_t*>(std::malloc(extras.measurement.size()));
        if (block) {
            std::memcpy(block, extras.measurement.data(), extras.measurement.size());
            info->MeasurementData = block;
            info->MeasurementDataLength = std::uint32_t(extras.measurement.size());
        }
    }
    return image;
}

// The contents win over the name: PNG data in a file called .jpg is decoded as PNG. Slots are
// tried in id order, and the first match is final, even if its decoder then fails.
PackedDib DecodeAny(const std::uint8_t* data, std::size_t size, ImageFileInfo* info, int extensionFormat,
                    std::string& error) {
    Registry& r = TheRegistry();
    for (auto& slot : r.slots)
        if (slot && slot->codec.sniff && slot->codec.decode && slot->codec.sniff(data, size))
            return DecodeWith(slot->codec, data, size, info, error);
    // Formats without a signature are tried by extension only.
    if (const FotrixCodec* c = CodecById(extensionFormat); c && c->decode && !c->sniff)
        return DecodeWith(*c, data, size, info, error);
    error = "unsupported image format";
    return {};
}

void ReportError(ImageFileInfo* info, const std::string& error) {
    if (info && !error.empty())
        SetInfoErrorText(*info, error);
}

} // namespace

// Stores the text as UTF-16 in a field of 256 units. Longer text is cut, and the zeros written
// first guarantee the closing zero.
void SetInfoErrorText(ImageFileInfo& info, const std::string& utf8) {
    std::memset(info.ErrorText, 0, sizeof info.ErrorText);
    std::size_t out = 0;
    for (std::size_t i = 0; i < utf8.size() && out + 1 < 256;) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            cp = c & (0x3F >> extra);
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            // A surrogate pair is stored whole or not at all: at position 253 it fills 253 and
            // 254, while at 254 it would take the place of the closing zero.
            if (out + 2 >= 256)
                break;
            cp -= 0x10000;
            info.ErrorText[out++] = char16_t(0xD800 + (cp >> 10));
            info.ErrorText[out++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            info.ErrorText[out++] = char16_t(cp);
        }
    }
}

std::u16string InfoErrorText(const ImageFileInfo& info) {
    std::u16string text;
    for (char16_t c : info.ErrorText) {
        if (!c)
            break;
        text.push_back(c);
    }
    return text;
}

// Takes ids from 1 upwards and needs at least one extension. An occupied slot is replaced, which
// invalidates format pointers and extension rows obtained before.
bool Fotrix_RegisterFormat(FotrixCodec codec) {
    if (codec.id <= 0 || codec.id >= kFotrixFormatSlots || codec.extensions.empty())
        return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const int id = codec.id;
    r.slots[std::size_t(id)] = Slot{std::move(codec), {}};
    r.RebuildTables();
    return true;
}

const FormatInfo* Fotrix_GetFmtInfo(int index) {
    Registry& r = TheRegistry();
    if (index < 0 || index >= kFotrixFormatSlots || !r.slots[std::size_t(index)])
        return nullptr;
    return &r.slots[std::size_t(index)]->info;
}

const ExtFmtRow* Fotrix_ExtFmt() {
    return TheRegistry().extTable.data();
}

// Works with or without the leading dot and in any ASCII case. If two formats share an extension,
// the one with the lower id wins, as its rows come first.
int Fotrix_FormatOfExtension(std::u16string_view ext) {
    if (!ext.empty() && ext.front() == u'.')
        ext.remove_prefix(1);
    if (ext.empty())
        return -1;
    for (const ExtFmtRow* row = Fotrix_ExtFmt(); row->ext; ++row)
        if (EqualsNoCase(row->ext, ext))
            return row->id;
    return -1;
}

int Fotrix_GetExtFmt(const std::filesystem::path& path) {
    return Fotrix_FormatOfExtension(ExtensionOf(path));
}

PackedDib Fotrix_Open(const std::filesystem::path& path, ImageFileInfo* info) {
    std::string error;
    fotrix::MappedFile file;
    if (!file.Open(path, error)) {
        ReportError(info, error);
        return {};
    }
    // The codecs read directly from the mapping, which lasts until this function returns.
    PackedDib image = DecodeAny(file.data(), file.size(), info, Fotrix_GetExtFmt(path), error);
    if (!image)
        ReportError(info, error);
    return image;
}

PackedDib Fotrix_OpenMemory(const void* data, std::size_t size, ImageFileInfo* info) {
    std::string error;
    if (!data || size == 0) {
        ReportError(info, "no image data");
        return {};
    }
    // Memory has no file name, so -1 is passed and only formats with a signature can be
    // recognised.
    PackedDib image = DecodeAny(static_cast<const std::uint8_t*>(data), size, info, -1, error);
    if (!image)
        ReportError(info, error);
    return image;
}

bool Fotrix_CanSave(const PackedDib& image, const ImageFileInfo& probe) {
    const FotrixCodec* codec = CodecById(probe.FormatId);
    if (!image || !codec || !codec->encode)
        return false;
    const std::size_t length = probe.MeasurementDataLength;
    // A codec without a `canSave` check takes any image.
    return !codec->canSave || codec->canSave(image, length);
}

bool Fotrix_Save(const std::filesystem::path& path, const PackedDib& image, ImageFileInfo* info) {
    ImageFileInfo scratch{};
    ImageFileInfo& record = info ? *info : scratch;
    if (!image || !PackedDib::Validate(image.data(), image.size())) {
        SetInfoErrorText(record, "no valid image to save");
        return false;
    }
    const FotrixCodec* codec = CodecById(record.FormatId);
    const int byExtension = Fotrix_GetExtFmt(path);
    // A record that names a format of another extension (say, copied from the file it was opened
    // from) must not write JPEG bytes under a .png name: the name decides when they differ.
    if (!codec || (byExtension >= 0 && byExtension != record.FormatId))
        codec = CodecById(byExtension);
    if (!codec || !codec->encode) {
        SetInfoErrorText(record, "no image format for " + path.filename().string());
        return false;
    }
    if (codec->canSave && !codec->canSave(image, 0)) {
        SetInfoErrorText(record, "this image cannot be written in this format");
        return false;
    }
    // Option bytes belong to the format they were chosen for.
    ImageFileInfo adjusted = record;
    if (codec->id != record.FormatId)
        SetInfoEncoderOptions(adjusted, codec->defaultOptions);
    // The encoder writes to the temporary path and `Commit` puts the result in place, so failures
    // before that leave the old file as it was.
    AtomicFileReplace replace(path);
    if (!replace.ok()) {
        SetInfoErrorText(record, replace.error());
        return false;
    }
    std::string error;
    // A new page of a multi-page TIFF goes onto a copy of the old file, which stays until the
    // copy with the new page is complete.
    if (codec->id == kFmtTiff && InfoEncoderOptions(adjusted)[fotrix_options::kTiffAppend]) {
        std::error_code ec;
        // If there is no file yet, nothing is copied and the encoder starts without earlier pages.
        if (std::filesystem::is_regular_file(path, ec) &&
            !std::filesystem::copy_file(path, replace.tempPath(),
                                        std::filesystem::copy_options::overwrite_existing, ec)) {
            SetInfoErrorText(record, "cannot copy " + path.string() + ": " + ec.message());
            return false;
        }
    }
    bool written = false;
    try {
        written = codec->encode(replace.tempPath(), image, adjusted, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to write the image";
    }
    if (!written) {
        SetInfoErrorText(record, error.empty() ? "cannot write " + path.string() : error);
        return false;
    }
    if (!replace.Commit()) {
        SetInfoErrorText(record, replace.error());
        return false;
    }
    return true;
}

void Fotrix_Free(void* block) {
    std::free(block);
}

// Hands ownership of the block to the caller. The record's pointer is cleared so that the block
// cannot be freed a second time through it.
FotrixBlock Fotrix_TakeMeasurementData(ImageFileInfo& info, std::size_t* length) {
    FotrixBlock block(info.MeasurementData);
    if (length)
        *length = block ? info.MeasurementDataLength : 0;
    info.MeasurementData = nullptr;
    info.MeasurementDataLength = 0;
    return block;
}

bool iopt_bDlg(int formatId) {
    const FotrixCodec* codec = CodecById(formatId);
    return codec && codec->hasOptionsDialog;
}

// An unknown format gives a record of zeros.
EncoderOptionRecord iopt_get_default(int formatId) {
    const FotrixCodec* codec = CodecById(formatId);
    return codec ? codec->defaultOptions : EncoderOptionRecord{};
}

// The ten option bytes lie in two separate fields of the record, 0 to 5 in the first and 6 to 9 in
// the second. `InfoEncoderOptions` joins them again and must use the same split.
void SetInfoEncoderOptions(ImageFileInfo& info, const EncoderOptionRecord& options) {
    std::memcpy(info.EncoderOptionsA, options.data(), 6);
    std::memcpy(info.EncoderOptionsB, options.data() + 6, 4);
}

EncoderOptionRecord InfoEncoderOptions(const ImageFileInfo& info) {
    EncoderOptionRecord options{};
    std::memcpy(options.data(), info.EncoderOptionsA, 6);
    std::memcpy(options.data() + 6, info.EncoderOptionsB, 4);
    return options;
}
