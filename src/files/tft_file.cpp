/*
 * Stores a packed bitmap, followed by an opaque block of measurement bytes, as plain, bzip2 or
 * JPEG data, and reads each form back. WriteTftFile points one of three writers at a work file and
 * commits it only when that writer succeeds. The readers take the first 14 bytes, try the JPEG
 * tag, then the bitmap tag, and otherwise rewind and treat the file as bzip2. Bitmap headers pass
 * CheckInfoHeader, and the DibLayout it fills drives allocation and reading. The stream position
 * is shared state: measurements follow the image, so the image has to be consumed first.
 */
#include "files/tft_file.h"

#include "files/tft_jpeg.h"
#include "files/tft_work_file.h"

#include <bzlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// Also the size of the JPEG variant's head: 10 tag bytes and a 4-byte length make the same 14, so
// one read is enough to tell the variants apart.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr char kJpegTag[] = "pjpjpjpjpj";
// Leaves out the literal's closing zero, which is not in the file; the JPEG length starts at this
// offset.
constexpr std::size_t kJpegTagSize = 10;
// Most that a header may claim in pixel rows. The 64-bit type is needed because 4 << 30 does not
// fit an int.
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(4) << 30;
// Data whose size the file cannot vouch for (it sits inside a compressed stream) is taken in steps
// of this size, so memory follows the data actually present rather than what a header claims.
constexpr std::size_t kGrowStep = std::size_t(16) << 20;

// Drops the result of fclose, so a write that must be known to have succeeded goes through Finish
// instead.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

// Puts the value together lowest byte first, so neither alignment nor the machine's byte order
// matters: hex 36 04 00 00 gives 0x436, which is 1078.
std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t LoadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
void StoreU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// A full table of 4-byte entries: 2, 16 or 256 of them. 24-bit pixels carry their own colour and
// need none. The files hold this many bytes whatever biClrUsed says.
std::size_t PaletteBytes(int bitCount) {
    switch (bitCount) {
    case 1:
        return 8;
    case 4:
        return 64;
    case 8:
        return 1024;
    default:
        return 0;
    }
}

bool SupportedBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// Sizes of the rows behind a checked 40-byte header.
struct DibLayout {
    BITMAPINFOHEADER header{};
    std::size_t palette = 0;
    std::uint64_t pixels = 0;
    // Leaves out the 14-byte file header; callers add it before comparing with the size stored in
    // the file.
    std::uint64_t Body() const { return kInfoHeaderSize + palette + pixels; }
};

// BitCount is separate from the other faults because HeaderMessage has its own text for it.
enum class HeaderCheck { Ok, BadHeader, BitCount };

// Fills layout only when it returns Ok, so callers must test the result before using any size in
// it.
HeaderCheck CheckInfoHeader(const std::uint8_t* bytes, DibLayout* layout) {
    BITMAPINFOHEADER h;
    // Copied rather than cast, since a byte buffer promises no alignment for the struct.
    std::memcpy(&h, bytes, sizeof h);
    if (h.biSize != kInfoHeaderSize || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return HeaderCheck::BadHeader;
    if (!SupportedBitCount(h.biBitCount))
        return HeaderCheck::BitCount;
    // A negative height, which marks top-down rows in a bitmap, is refused too, so later code
    // needs no case for the sign.
    if (h.biWidth <= 0 || h.biHeight <= 0)
        return HeaderCheck::BadHeader;
    // Both factors are widened first: a stride of 65536 and a height of 65536 give 4 GiB, which
    // just passes the limit but would wrap to 0 in 32 bits.
    const std::uint64_t pixels =
        std::uint64_t(dib_stride(h.biWidth, h.biBitCount)) * std::uint64_t(h.biHeight);
    if (pixels > kMaxPixelBytes)
        return HeaderCheck::BadHeader;
    layout->header = h;
    layout->palette = PaletteBytes(h.biBitCount);
    layout->pixels = pixels;
    return HeaderCheck::Ok;
}

const char* HeaderMessage(HeaderCheck c) {
    return c == HeaderCheck::BitCount ? "BitCount not supported" : "Bad BITMAPINFOHEADER";
}

// A new block for the layout; the palette always has the full count so the block agrees with itself.
PackedDib AllocateFor(const DibLayout& layout) {
    PackedDib dib = PackedDib::Allocate(std::size_t(layout.Body()));
    if (!dib)
        return dib;
    BITMAPINFOHEADER h = layout.header;
    // 1024 / 4 = 256 for 8 bits. If a header announcing 16 colours were kept, the rows would by
    // DIB convention start 64 bytes behind it, while the readers put them 1024 bytes behind it.
    h.biClrUsed = DWORD(layout.palette / sizeof(RGBQUAD));
    // Only the header is filled in here; the caller has to supply palette and rows from byte 40
    // on.
    std::memcpy(dib.data(), &h, sizeof h);
    return dib;
}

// 0 stands for a failed fstat as well as an empty file. BytesLeft then gives 0 too, and the
// readers refuse the body.
std::uint64_t FileSize(std::FILE* f) {
    struct stat st {};
    return ::fstat(::fileno(f), &st) == 0 && st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
}

// ftell gives the logical position, so bytes stdio has buffered ahead still count as left. A
// position past the end gives 0 instead of wrapping the subtraction.
std::uint64_t BytesLeft(std::FILE* f) {
    const long at = std::ftell(f);
    const std::uint64_t size = FileSize(f);
    return at < 0 || std::uint64_t(at) > size ? 0 : size - std::uint64_t(at);
}

// Bytes 6 to 9 must be zero as well. A file that merely begins with BM goes on to the bzip2 reader
// and fails there.
bool IsPlainTag(const std::uint8_t* b) {
    return b[0] == 'B' && b[1] == 'M' && LoadU16(b + 6) == 0 && LoadU16(b + 8) == 0;
}
bool IsJpegTag(const std::uint8_t* b) {
    return std::memcmp(b, kJpegTag, kJpegTagSize) == 0;
}

// ---- writing ----

// Bitmap file header, info header and full-size palette: everything in front of the pixel rows.
std::vector<std::uint8_t> ImagePrefix(const PackedDib& image) {
    const int bits = image.bitCount();
    const std::size_t palette = PaletteBytes(bits);
    const std::uint64_t pixels = std::uint64_t(image.stride()) * std::uint64_t(image.height());
    // The rows of an 8-bit image start at 14 + 40 + 1024 = 1078, those of a 24-bit image at 54.
    const std::uint32_t offBits = std::uint32_t(kFileHeaderSize + kInfoHeaderSize + palette);
    std::vector<std::uint8_t> prefix(offBits, 0);
    prefix[0] = 'B';
    prefix[1] = 'M';
    // Counts up to the last pixel row and not the measurement bytes behind it. LoadTftFile holds
    // this field against the size worked out from the header, so including them would make it
    // reject the file.
    StoreU32(prefix.data() + 2, std::uint32_t(offBits + pixels));
    StoreU32(prefix.data() + 10, offBits);
    BITMAPINFOHEADER h = *image.header();
    h.biClrUsed = DWORD(palette / sizeof(RGBQUAD));
    std::memcpy(prefix.data() + kFileHeaderSize, &h, sizeof h);
    // An image that announces fewer colours than its bit count holds keeps black in the rest.
    const std::size_t have =
        std::min<std::size_t>(palette, std::size_t(image.colorCount()) * sizeof(RGBQUAD));
    // With 16 colours in an 8-bit image, 64 bytes are copied and the other 960 keep the vector's
    // zero fill.
    if (have)
        std::memcpy(prefix.data() + kFileHeaderSize + kInfoHeaderSize, image.colorTable(), have);
    return prefix;
}

std::uint64_t PixelBytes(const PackedDib& image) {
    return std::uint64_t(image.stride()) * std::uint64_t(image.height());
}

// An empty part counts as written without calling fwrite, since an empty vector's data() may be
// null. The element size of 1 makes fwrite's result a byte count.
bool Put(std::FILE* f, const void* data, std::uint64_t size) {
    return size == 0 || std::fwrite(data, 1, std::size_t(size), f) == size;
}

bool Finish(FilePtr file) {
    // Released so that fclose happens here, where its result is looked at, and not in the deleter.
    std::FILE* f = file.release();
    // fflush hands stdio's buffer to the system before fsync pushes it to disk; the other way
    // round, the buffered tail would be missed.
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0 && ::fsync(::fileno(f)) == 0;
    // fclose stands first in the condition so that it runs even when an earlier step failed.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// Used by the plain and lossless writers, which do not look at attachMeasurements; only WriteJpeg
// does.
std::vector<std::uint8_t> LayerSetOf(const TftMeasurementSource* m, const TftWriteOptions& o) {
    return (m && !o.astronomyMode) ? m->LayerSet() : std::vector<std::uint8_t>{};
}

bool WritePlain(const PackedDib& image, const std::filesystem::path& path, const TftWriteOptions& options,
                const TftMeasurementSource* measurements) {
    FilePtr f = OpenFile(path, "wb");
    if (!f)
        return false;
    // Prefix, rows and layer set go out back to back with no length between them. The reader takes
    // whatever lies past the computed end of the rows as the layer set.
    const std::vector<std::uint8_t> prefix = ImagePrefix(image);
    const std::vector<std::uint8_t> layers = LayerSetOf(measurements, options);
    if (!Put(f.get(), prefix.data(), prefix.size()) || !Put(f.get(), image.bits(), PixelBytes(image)) ||
        !Put(f.get(), layers.data(), layers.size()))
        return false;
    return Finish(std::move(f));
}

class BzWriter {
public:
    explicit BzWriter(std::FILE* f) { bz_ = BZ2_bzWriteOpen(&error_, f, 9, 0, 30); }
    ~BzWriter() {
        if (bz_)
            BZ2_bzWriteClose64(&error_, bz_, 1, nullptr, nullptr, nullptr, nullptr);
    }
    bool Write(const void* data, std::uint64_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // error_ outlives the call, so after a failed write later calls write nothing and return
        // false.
        while (bz_ && error_ == BZ_OK && size > 0) {
            // BZ2_bzWrite takes an int length, so large images go in pieces: 3,000,000,000 bytes
            // become two of 1,073,741,823 and one of 852,516,354.
            const int chunk = int(std::min<std::uint64_t>(size, INT_MAX / 2));
            BZ2_bzWrite(&error_, bz_, const_cast<std::uint8_t*>(p), chunk);
            p += chunk;
            size -= std::uint64_t(chunk);
        }
        return bz_ && error_ == BZ_OK;
    }
    bool Close() {
        if (!bz_ || error_ != BZ_OK)
            return false;
        BZ2_bzWriteClose64(&error_, bz_, 0, nullptr, nullptr, nullptr, nullptr);
        bz_ = nullptr;
        return error_ == BZ_OK;
    }

private:
    int error_ = BZ_OK;
    BZFILE* bz_ = nullptr;
};

bool WriteLossless(const PackedDib& image, const std::filesystem::path& path, const TftWriteOptions& options,
                   const TftMeasurementSource* measurements) {
    FilePtr f = OpenFile(path, "wb");
    if (!f)
        return false;
    const std::vector<std::uint8_t> prefix = ImagePrefix(image);
    const std::vector<std::uint8_t> layers = LayerSetOf(measurements, options);
    BzWriter bz(f.get());
    bool ok = bz.Write(prefix.data(), prefix.size()) && bz.Write(image.bits(), PixelBytes(image));
    // The set needs a length in front because the file size says nothing about how much is left
    // inside a compressed stream. An empty set writes no length either; the reader then meets the
    // end of the stream there and returns the image alone.
    if (ok && !layers.empty() && layers.size() <= UINT32_MAX) {
        std::uint8_t length[4];
        StoreU32(length, std::uint32_t(layers.size()));
        ok = bz.Write(length, 4) && bz.Write(layers.data(), layers.size());
    }
    ok = bz.Close() && ok;
    return Finish(std::move(f)) && ok;
}

bool WriteJpeg(const PackedDib& image, const std::filesystem::path& path, const TftWriteOptions& options,
               const TftMeasurementSource* measurements) {
    // Encoding comes before opening the file, so a picture that cannot be encoded creates none.
    // The head stores the length in 32 bits, hence the upper bound.
    const std::vector<std::uint8_t> jpeg = EncodeTftJpeg(image, std::clamp(options.quality, 0, 100));
    if (jpeg.empty() || jpeg.size() > UINT32_MAX)
        return false;
    std::vector<std::uint8_t> tail;
    // Turning attachMeasurements off still keeps the calibration; astronomy mode or a null source
    // puts nothing behind the JPEG.
    if (measurements && !options.astronomyMode)
        tail = options.attachMeasurements ? measurements->LayerSet() : measurements->CalibrationOnly();
    FilePtr f = OpenFile(path, "wb");
    if (!f)
        return false;
    std::uint8_t head[kFileHeaderSize];
    std::memcpy(head, kJpegTag, kJpegTagSize);
    StoreU32(head + kJpegTagSize, std::uint32_t(jpeg.size()));
    if (!Put(f.get(), head, sizeof head) || !Put(f.get(), jpeg.data(), jpeg.size()) ||
        !Put(f.get(), tail.data(), tail.size()))
        return false;
    return Finish(std::move(f));
}

// ---- reading ----

class BzReader {
public:
    // Does not take over the FILE, which must stay open as long as this object lives. Data that is
    // not bzip2 shows up at the first Read, not here.
    explicit BzReader(std::FILE* f) { bz_ = BZ2_bzReadOpen(&error_, f, 0, 0, nullptr, 0); }
    ~BzReader() {
        if (bz_)
            BZ2_bzReadClose(&error_, bz_);
    }
    bool Ok() const { return bz_ != nullptr; }
    // Bytes read; fewer than asked at the end of the stream or on an error (failed() tells which).
    std::uint64_t Read(void* data, std::uint64_t size) {
        auto* p = static_cast<std::uint8_t*>(data);
        std::uint64_t done = 0;
        while (bz_ && !ended_ && !failed_ && done < size) {
            const int chunk = int(std::min<std::uint64_t>(size - done, 1u << 20));
            int error = BZ_OK;
            const int got = BZ2_bzRead(&error, bz_, p + done, chunk);
            // A piece that met an error is left out of the count, so ReadAll sees a short read.
            if (error != BZ_OK && error != BZ_STREAM_END) {
                failed_ = true;
                break;
            }
            done += std::uint64_t(std::max(got, 0));
            // The piece that ends the stream still counts, but BZ2_bzRead must not be called again
            // after it; the flag stops this loop and later calls.
            ended_ = error == BZ_STREAM_END;
        }
        return done;
    }
    bool ReadAll(void* data, std::uint64_t size) { return Read(data, size) == size; }
    // Reads size bytes into out, growing it as data arrives.
    bool ReadGrowing(std::uint64_t size, std::vector<std::uint8_t>& out) {
        out.clear();
        try {
            while (out.size() < size) {
                const std::size_t at = out.size();
                // A claimed 40 MiB is taken as 16, 16 and 8 MiB; if the stream ends after 1 MiB,
                // only the first step was ever allocated.
                const std::size_t step = std::size_t(std::min<std::uint64_t>(size - at, kGrowStep));
                out.resize(at + step);
                if (!ReadAll(out.data() + at, step))
                    return false;
            }
        } catch (const std::bad_alloc&) {
            // A size that memory cannot hold is reported like missing data. On false, out may be
            // partly filled and is not to be used.
            return false;
        }
        return true;
    }

private:
    int error_ = BZ_OK;
    BZFILE* bz_ = nullptr;
    bool ended_ = false;
    bool failed_ = false;
};

struct LosslessOutcome {
    PackedDib image;
    std::string message;
};

// checkSize: the view loader also holds bfSize against the header; the image-only reader does not.
LosslessOutcome DecodeLossless(std::FILE* f, bool checkSize, bool wantMeasurements,
                               std::vector<std::uint8_t>* measurements) {
    LosslessOutcome out;
    BzReader bz(f);
    std::uint8_t head[kFileHeaderSize + kInfoHeaderSize];
    if (!bz.Ok() || !bz.ReadAll(head, kFileHeaderSize)) {
        out.message = "Failed to read file";
        return out;
    }
    if (!IsPlainTag(head)) {
        out.message = "Bad syntax";
        return out;
    }
    if (!bz.ReadAll(head + kFileHeaderSize, kInfoHeaderSize)) {
        out.message = "Failed to read file";
        return out;
    }
    DibLayout layout;
    const HeaderCheck check = CheckInfoHeader(head + kFileHeaderSize, &layout);
    if (check != HeaderCheck::Ok) {
        out.message = HeaderMessage(check);
        return out;
    }
    if (checkSize && kFileHeaderSize + layout.Body() != LoadU32(head + 2)) {
        out.message = "Invalid file size";
        return out;
    }
    // The body goes into a growing vector before the final block is allocated; the other way
    // round, a tiny stream could claim a block of about 4 GiB.
    std::vector<std::uint8_t> body;
    if (!bz.ReadGrowing(layout.palette + layout.pixels, body)) {
        out.message = "Failed to read file";
        return out;
    }
    PackedDib dib = AllocateFor(layout);
    if (!dib) {
        out.message = "Low memory";
        return out;
    }
    std::memcpy(dib.data() + kInfoHeaderSize, body.data(), body.size());
    out.image = std::move(dib);
    // The image is complete from here on. A missing, zero or short measurement block leaves
    // *measurements untouched and is not an error.
    if (!wantMeasurements || !measurements)
        return out;
    std::uint8_t length[4];
    if (!bz.ReadAll(length, 4) || LoadU32(length) == 0)
        return out;
    std::vector<std::uint8_t> data;
    if (bz.ReadGrowing(LoadU32(length), data))
        *measurements = std::move(data);
    return out;
}

PackedDib ReadPlainBody(std::FILE* f, const DibLayout& layout) {
    // The size of an uncompressed file is known, so the claimed body is held against it before
    // allocating. The stream must stand right behind the info header.
    if (layout.palette + layout.pixels > BytesLeft(f))
        return {};
    PackedDib dib = AllocateFor(layout);
    if (!dib)
        return dib;
    const std::size_t body = std::size_t(layout.palette + layout.pixels);
    if (std::fread(dib.data() + kInfoHeaderSize, 1, body, f) != body)
        return {};
    return dib;
}

std::vector<std::uint8_t> RestOfFile(std::FILE* f) {
    std::vector<std::uint8_t> rest(std::size_t(BytesLeft(f)));
    // Cut to what really arrived, so a short read leaves no zero bytes at the end.
    rest.resize(std::fread(rest.data(), 1, rest.size(), f));
    return rest;
}

} // namespace

bool CopyFileBytes(std::FILE* from, std::FILE* to, std::uint64_t count) {
    std::uint8_t buffer[4096];
    while (count > 0) {
        // 10000 bytes go as 4096, 4096 and 1808.
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(count, sizeof buffer));
        if (std::fread(buffer, 1, chunk, from) != chunk || std::fwrite(buffer, 1, chunk, to) != chunk)
            return false;
        count -= chunk;
    }
    return true;
}

bool CanWriteTft(const PackedDib& image) {
    if (!image)
        return false;
    const BITMAPINFOHEADER* h = image.header();
    // ImagePrefix copies these fields into the file as they are, so values that CheckInfoHeader
    // would refuse on reading have to be stopped here.
    return h->biSize == kInfoHeaderSize && SupportedBitCount(h->biBitCount) && h->biCompression == BI_RGB &&
           h->biWidth > 0 && h->biHeight > 0 && h->biPlanes == 1;
}

bool WriteTftFile(const PackedDib& image, const std::filesystem::path& path, const TftWriteOptions& options,
                  const TftMeasurementSource* measurements) {
    if (!CanWriteTft(image))
        return false;
    WorkFile work(path);
    if (!work.Valid())
        return false;
    bool ok = false;
    if (options.compress == kTftLossless)
        ok = WriteLossless(image, work.Path(), options, measurements);
    else if (options.compress == kTftJpeg)
        ok = WriteJpeg(image, work.Path(), options, measurements);
    else
        ok = WritePlain(image, work.Path(), options, measurements);
    // A writer returns true only after Finish has closed the work file, so Commit acts on complete
    // data.
    return ok && work.Commit();
}

PackedDib DecodeJpegBlob(std::FILE* stream, std::uint64_t length,
                         bool /*pixelsOnly: no metadata is decoded*/) {
    // The length comes from the file, so it is tested before memory is taken for it. After success
    // the stream stands on the first byte behind the JPEG, where LoadTftFile goes on reading.
    if (!stream || length == 0 || length > BytesLeft(stream))
        return {};
    std::vector<std::uint8_t> jpeg(std::size_t(length), 0);
    if (std::fread(jpeg.data(), 1, jpeg.size(), stream) != jpeg.size())
        return {};
    return DecodeTftJpeg(jpeg.data(), jpeg.size());
}

PackedDib ReadCompressedTftDib(std::FILE* stream) {
    if (!stream)
        return {};
    return DecodeLossless(stream, false, false, nullptr).image;
}

PackedDib ReadTftFile(const std::filesystem::path& path) {
    FilePtr f = OpenFile(path, "rb");
    std::uint8_t head[kFileHeaderSize];
    if (!f || std::fread(head, 1, sizeof head, f.get()) != sizeof head)
        return {};
    if (IsJpegTag(head))
        return DecodeJpegBlob(f.get(), LoadU32(head + kJpegTagSize), true);
    if (!IsPlainTag(head)) {
        // The bzip2 signature is among the 14 bytes already taken, so the decoder has to start
        // again from byte 0.
        std::rewind(f.get());
        return ReadCompressedTftDib(f.get());
    }
    std::uint8_t info[kInfoHeaderSize];
    DibLayout layout;
    if (std::fread(info, 1, sizeof info, f.get()) != sizeof info ||
        CheckInfoHeader(info, &layout) != HeaderCheck::Ok)
        return {};
    // The size field in the file header is not compared here, as it is in LoadTftFile; the body is
    // still held against the file's real length.
    return ReadPlainBody(f.get(), layout);
}

TftLoadResult LoadTftFile(const std::filesystem::path& path, bool astronomyMode) {
    TftLoadResult result;
    FilePtr f = OpenFile(path, "rb");
    if (!f) {
        result.message = std::strerror(errno);
        return result;
    }
    std::uint8_t head[kFileHeaderSize];
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) {
        result.message = "Failed to read file";
        return result;
    }
    if (IsJpegTag(head)) {
        // Set before decoding, so that a failed load names the variant too.
        result.variant = kTftJpeg;
        result.image = DecodeJpegBlob(f.get(), LoadU32(head + kJpegTagSize), false);
        if (!result.image)
            return result;
        if (!astronomyMode)
            result.measurements = RestOfFile(f.get());
        result.ok = true;
        return result;
    }
    if (!IsPlainTag(head)) {
        result.variant = kTftLossless;
        std::rewind(f.get());
        LosslessOutcome lossless = DecodeLossless(f.get(), true, !astronomyMode, &result.measurements);
        // Has to be tested before the next line moves the image away.
        result.ok = bool(lossless.image);
        result.image = std::move(lossless.image);
        result.message = std::move(lossless.message);
        return result;
    }
    result.variant = kTftPlain;
    std::uint8_t info[kInfoHeaderSize];
    if (std::fread(info, 1, sizeof info, f.get()) != sizeof info) {
        result.message = "Failed to read file";
        return result;
    }
    DibLayout layout;
    const HeaderCheck check = CheckInfoHeader(info, &layout);
    if (check != HeaderCheck::Ok) {
        result.message = HeaderMessage(check);
        return result;
    }
    // Only the image part is compared, 1078 bytes plus the rows for 8 bits. More bytes behind it
    // are measurement data and no error.
    if (kFileHeaderSize + layout.Body() != LoadU32(head + 2)) {
        result.message = "Invalid file size";
        return result;
    }
    result.image = ReadPlainBody(f.get(), layout);
    if (!result.image) {
        result.message = "Failed to read file";
        return result;
    }
    // ReadPlainBody has left the stream right behind the last row, so this must not come before
    // it.
    if (!astronomyMode)
        result.measurements = RestOfFile(f.get());
    result.ok = true;
    return result;
}
