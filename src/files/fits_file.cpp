#include "files/fits_file.h"

#include "files/fits_layout.h"
#include "files/fits_rice_rows.h"
#include "files/fits_tile_check.h"
#include "files/ser_demosaic.h"
#include "files/tft_work_file.h"
#include "image/grey_table.h"
#include "image/picture_for_overwrite.h"
#include "image/sample_bits.h"

#include <fitsio.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMaxSampleBytes = std::uint64_t(4) << 30;

struct CloseFits {
    void operator()(fitsfile* f) const {
        int status = 0;
        fits_close_file(f, &status);
    }
};
using FitsPtr = std::unique_ptr<fitsfile, CloseFits>;

// Uninitialised sample storage: a lying header then costs address space, not memory, until cfitsio
// has actually decoded data into it.
template <typename T> std::unique_ptr<T[]> AllocateSamples(std::uint64_t count) {
    if (count == 0 || count * sizeof(T) > kMaxSampleBytes)
        return nullptr;
    std::unique_ptr<T[]> samples(new (std::nothrow) T[std::size_t(count)]);
    dib_advise_huge_pages(samples.get(), std::size_t(count) * sizeof(T));
    return samples;
}

// Moves to the first header unit holding a 2- or 3-axis image: the primary one, or for tile-compressed
// files the extension that holds it.
bool MoveToImage(fitsfile* f, int* naxis, long long dims[3]) {
    for (int hdu = 1; hdu <= 64; ++hdu) {
        int status = 0, type = 0;
        if (hdu > 1 && fits_movabs_hdu(f, hdu, &type, &status) != 0)
            return false;
        fits_get_hdu_type(f, &type, &status);
        if (status == 0 && type == IMAGE_HDU) {
            dims[0] = dims[1] = dims[2] = 0;
            fits_get_img_dim(f, naxis, &status);
            if (status == 0 && (*naxis == 2 || *naxis == 3))
                fits_get_img_sizell(f, 3, dims, &status);
            if (status == 0 && (*naxis == 2 || *naxis == 3))
                return true;
        }
    }
    return false;
}

// Samples of any other type become 16-bit: integers that already fit stay as they are, floats in
// 0..1 (the usual normalised form) take the full range, anything else is spread over it. Blank
// (undefined) pixels become 0.
std::unique_ptr<std::uint16_t[]> ToUnsigned16(const double* values, std::uint64_t count, bool floating) {
    auto out = AllocateSamples<std::uint16_t>(count);
    if (!out)
        return nullptr;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (std::isfinite(values[i])) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
    }
    double offset = 0, scale = 1;
    if (!(lo <= hi)) {
        lo = hi = 0;
    } else if (floating && lo >= 0 && hi <= 1) {
        scale = 65535.0;
    } else if (floating || lo < 0 || hi > 65535) {
        offset = lo;
        scale = hi > lo ? 65535.0 / (hi - lo) : 0;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const double v = std::isfinite(values[i]) ? (values[i] - offset) * scale : 0;
        out[i] = std::uint16_t(std::clamp(std::lround(v), 0L, 65535L));
    }
    return out;
}

// Where FITS row y + 1 goes in the picture's memory, whose first row is the bottom one.
std::uint8_t* PictureRow(PackedDib& dib, int fitsRow, FitsRowOrder order) {
    return order == FitsRowOrder::BottomUp ? dib.row(fitsRow) : dib.topRow(fitsRow);
}

// Grey samples (FITS row 1 first) into all three channels.
// Grey samples into a grey picture of one sample a pixel.
template <typename T> void FillGrey(PackedDib& dib, const T* samples, FitsRowOrder order) {
    const std::size_t rowBytes = std::size_t(dib.width()) * sizeof(T);
    for (int y = 0; y < dib.height(); ++y)
        std::memcpy(PictureRow(dib, y, order), samples + std::size_t(y) * std::size_t(dib.width()), rowBytes);
}

// A grey image stays grey: 8 bits with the grey colour table, or 16-bit samples of their significant
// bits (BITDEPTH when the file gives one, else all 16).
int GreyBitCount(bool wide, int bitDepth) {
    return !wide ? 8 : (bitDepth > 8 && bitDepth <= 16 ? bitDepth : 16);
}

// Red, green and blue planes.
template <typename T> void FillColour(PackedDib& dib, const T* samples, FitsRowOrder order) {
    constexpr int depth = sizeof(T) == 2 ? CV_16U : CV_8U;
    const int w = dib.width();
    const std::size_t plane = std::size_t(w) * std::size_t(dib.height());
    for (int y = 0; y < dib.height(); ++y) {
        const std::size_t at = std::size_t(y) * std::size_t(w);
        const cv::Mat channels[3] = {
            cv::Mat(1, w, CV_MAKETYPE(depth, 1), const_cast<T*>(samples + 2 * plane + at)),
            cv::Mat(1, w, CV_MAKETYPE(depth, 1), const_cast<T*>(samples + plane + at)),
            cv::Mat(1, w, CV_MAKETYPE(depth, 1), const_cast<T*>(samples + at))};
        cv::Mat row(1, w, CV_MAKETYPE(depth, 3), PictureRow(dib, y, order));
        cv::merge(channels, 3, row);
    }
}

// BITDEPTH gives the significant bits of each sample; files of older versions of ours gave the bits
// of a colour pixel (30..48) instead.
int ColourBitCount(int bitDepth) {
    if (bitDepth >= 10 && bitDepth <= 16 && dib_is_deep_color(3 * bitDepth))
        return 3 * bitDepth;
    return dib_is_deep_color(bitDepth) ? bitDepth : 48;
}

// BITDEPTH is a private keyword that other programs write too, not always truthfully: a sample above
// what it allows proves it wrong, and then the samples give the depth (the fewest bits that hold the
// largest). Only 9 to 15 bits can be contradicted; any other value is left to the callers' rules.
int CheckedBitDepth(int keywordBits, std::uint16_t largest) {
    if (keywordBits <= 8 || keywordBits >= 16)
        return keywordBits;
    int bits = keywordBits;
    while (bits < 16 && (largest >> bits) != 0)
        ++bits;
    return bits;
}

std::uint16_t LargestSample(const std::uint16_t* samples, std::uint64_t count) {
    std::uint16_t largest = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        largest = std::max(largest, samples[i]);
    return largest;
}

// The layout with its BITDEPTH checked against 16-bit samples (per sample; the colour-pixel form of
// older files of ours, 30..48, counts a third).
template <typename T>
FitsLayout SampleCheckedLayout(FitsLayout layout, const T* samples, std::uint64_t count) {
    if constexpr (sizeof(T) == 2) {
        const int perSample = dib_is_deep_color(layout.bitDepth) ? layout.bitDepth / 3 : layout.bitDepth;
        if (perSample > 8 && perSample < 16)
            layout.bitDepth = CheckedBitDepth(perSample, LargestSample(samples, count));
    }
    return layout;
}

// A picture of 16-bit samples read straight from the file (grey of 9 to 15 significant bits, colour
// of 10 to 14 a channel): its bit count raised to what its samples need.
void CheckBitCountAgainstSamples(PackedDib& dib) {
    const int bits = dib ? dib.bitCount() : 0;
    const bool colour = dib_is_deep_color(bits);
    const int perSample = colour ? bits / 3 : bits;
    if (perSample <= 8 || perSample >= 16)
        return;
    const std::uint64_t rowSamples = std::uint64_t(dib.width()) * (colour ? 3 : 1);
    std::uint16_t largest = 0;
    for (int y = 0; y < dib.height(); ++y)
        largest =
            std::max(largest, LargestSample(reinterpret_cast<const std::uint16_t*>(dib.row(y)), rowSamples));
    const int checked = CheckedBitDepth(perSample, largest);
    dib.header()->biBitCount = WORD(colour ? ColourBitCount(checked) : checked);
}

// A mosaic is demosaiced top row first; the pattern names the file's first sample.
template <typename T> PackedDib Demosaic(T* samples, int width, int height, const FitsLayout& layout) {
    const bool wide = sizeof(T) == 2;
    const int depth = !wide ? 8 : (layout.bitDepth > 8 && layout.bitDepth <= 16 ? layout.bitDepth : 16);
    DWORD pattern = layout.mosaic;
    if (layout.rowOrder == FitsRowOrder::BottomUp) {
        FlipRows(samples, std::size_t(width), std::size_t(height), sizeof(T));
        pattern = MosaicUpsideDown(pattern, height);
    }
    return DemosaicToDib(pattern, width, height, samples, depth);
}

// planes: 1 for grey (the first plane of a cube), 3 for colour.
template <typename T>
PackedDib MakeImage(T* samples, int width, int height, int planes, const FitsLayout& fileLayout) {
    const bool wide = sizeof(T) == 2;
    const FitsLayout layout = SampleCheckedLayout(
        fileLayout, samples, std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(planes));
    if (planes == 1) {
        if (layout.mosaic != 0 && width >= 2 && height >= 2)
            return Demosaic(samples, width, height, layout);
        PackedDib dib = PackedDib::Create(width, height, GreyBitCount(wide, layout.bitDepth));
        if (dib)
            FillGrey(dib, samples, layout.rowOrder);
        return dib;
    }
    PackedDib dib = PackedDib::Create(width, height, wide ? ColourBitCount(layout.bitDepth) : 24);
    if (dib)
        FillColour(dib, samples, layout.rowOrder);
    return dib;
}

std::uint64_t FileSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : std::uint64_t(size);
}

// ---- writing ----

int CompressionType(int code) {
    switch (code) {
    case 2:
        return RICE_1;
    case 3:
        return HCOMPRESS_1;
    default:
        return GZIP_1;
    }
}

// Creates the file with its primary image; status as cfitsio reports it.
FitsPtr CreateImage(const std::filesystem::path& path, int compression, int bitpix, int naxis, long width,
                    long height, int* status) {
    fitsfile* raw = nullptr;
    if (fits_create_diskfile(&raw, path.c_str(), status) != 0)
        return nullptr;
    FitsPtr f(raw);
    if (compression != 0 && fits_set_compression_type(f.get(), CompressionType(compression), status) != 0)
        return nullptr;
    long axes[3] = {width, height, 3};
    if (fits_create_img(f.get(), bitpix, naxis, axes, status) != 0)
        return nullptr;
    return f;
}

// Closes the file and moves it over the target; the status of whatever failed first.
int FinishFile(FitsPtr f, WorkFile& work, int status) {
    fitsfile* raw = f.release();
    int closeStatus = 0;
    fits_close_file(raw, &closeStatus);
    if (status == 0)
        status = closeStatus;
    if (status == 0 && !work.Commit())
        status = FILE_NOT_CREATED;
    return status;
}

// 1 to 8 characters of upper-case letters, digits, hyphen and underscore (lower case is folded by cfitsio).
bool IsValidKeyword(const std::string& name) {
    if (name.empty() || name.size() > 8)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// The significant bits of each stored sample, the same for grey and colour: the picture's own bits,
// or 16 once widened to the full range.
void WriteBitDepth(fitsfile* f, int sampleBits, int* status) {
    unsigned depth = unsigned(sampleBits);
    fits_update_key(f, TUINT, "BITDEPTH", &depth, "Significant bits of each sample", status);
}

void WriteRowOrder(fitsfile* f, FitsRowOrder order, int* status) {
    fits_update_key(f, TSTRING, "ROWORDER", const_cast<char*>(RowOrderText(order)), "Order of the rows",
                    status);
}

// Raw mosaic and mono frames, grey pictures of 9 to 16 bits and 8-bit grey-table pictures: one plane
// of samples.
bool TakesOnePlane(const PackedDib& image) {
    const int bits = image.bitCount();
    if (bits != 8 && (bits < 9 || bits > 16))
        return false;
    const DWORD compression = image.header()->biCompression;
    if (compression == BI_RGB)
        return bits > 8 || HasIdentityGreyTable(image);
    return compression == kFourCC_YYYY || dib_is_bayer_fourcc(compression);
}

// Every pixel of a 24-bit or deep-colour image has three equal channels.
bool IsGreyColour(const PackedDib& image) {
    const bool wide = image.bitCount() > 24;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (wide) {
                const auto* p = reinterpret_cast<const std::uint16_t*>(row) + 3 * x;
                if (p[0] != p[1] || p[1] != p[2])
                    return false;
            } else if (row[3 * x] != row[3 * x + 1] || row[3 * x + 1] != row[3 * x + 2]) {
                return false;
            }
        }
    }
    return true;
}

// The grey mono frame of an all-grey colour image: 8 bits from 24, bit count / 3 from deep colour.
PackedDib GreyFrameOf(const PackedDib& image) {
    const bool wide = image.bitCount() > 24;
    PackedDib grey =
        PackedDib::Create(image.width(), image.height(), wide ? image.bitCount() / 3 : 8, kFourCC_YYYY);
    if (!grey)
        return grey;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* src = image.row(y);
        std::uint8_t* dst = grey.row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (wide)
                reinterpret_cast<std::uint16_t*>(dst)[x] = reinterpret_cast<const std::uint16_t*>(src)[3 * x];
            else
                dst[x] = src[3 * x];
        }
    }
    return grey;
}

// A plain grey image read a band of rows at a time straight into the picture: no sample buffer of
// the whole image is made. The bands are a multiple of the usual tile heights of compressed files.
// Where the picture's rows have no padding, a band is decoded into its place in the picture itself
// (a top-down band then turned over where it lies); else through one band of samples.
template <typename T>
PackedDib ReadGreyInBands(fitsfile* f, int width, int height, int dataType, const FitsLayout& layout,
                          RiceRowReader* rice, int* status) {
    constexpr int kBandRows = 256;
    const FitsRowOrder order = layout.rowOrder;
    // Every row is written below, so the picture is not cleared first.
    PackedDib dib = CreatePictureForOverwrite(width, height, GreyBitCount(sizeof(T) == 2, layout.bitDepth));
    if (!dib)
        return {};
    const bool inPlace = dib.stride() == std::size_t(width) * sizeof(T);
    std::unique_ptr<T[]> band;
    if (!inPlace) {
        band = AllocateSamples<T>(std::uint64_t(width) * std::uint64_t(std::min(height, kBandRows)));
        if (!band)
            return {};
    }
    constexpr int depth = sizeof(T) == 2 ? CV_16U : CV_8U;
    for (int y = 0; y < height; y += kBandRows) {
        const int rows = std::min(kBandRows, height - y);
        // Bottom-up files have their row 1 in the picture's first row in memory; top-down files have
        // it in the last, so their bands go in turned over.
        const int firstMemoryRow = order == FitsRowOrder::TopDown ? height - y - rows : y;
        T* const target = inPlace ? reinterpret_cast<T*>(dib.row(firstMemoryRow)) : band.get();
        long long first[3] = {1, y + 1, 1};
        T blank = 0;
        int anyBlank = 0; // cfitsio writes here whenever a blank value is given
        if (rice ? !rice->Read(y, rows, target)
                 : fits_read_pixll(f, dataType, first, LONGLONG(std::int64_t(width) * rows), &blank, target,
                                   &anyBlank, status) != 0)
            return {};
        if (order == FitsRowOrder::TopDown)
            FlipRows(target, std::size_t(width), std::size_t(rows), sizeof(T));
        if (inPlace)
            continue;
        const cv::Mat grey(rows, width, CV_MAKETYPE(depth, 1), band.get());
        cv::Mat out(rows, width, CV_MAKETYPE(depth, 1), dib.row(firstMemoryRow), dib.stride());
        grey.copyTo(out);
    }
    return dib;
}

// Red, green and blue planes of a plain (not tile-compressed) file, read a band of rows of each
// plane at a time and merged into the picture while the band is in the cache: no buffer of the
// whole image's samples is made and filled first.
template <typename T>
PackedDib ReadColourInBands(fitsfile* f, int width, int height, int dataType, const FitsLayout& layout,
                            int* status) {
    constexpr int kBandRows = 64;
    constexpr int depth = sizeof(T) == 2 ? CV_16U : CV_8U;
    // Every row is merged below, so the picture is not cleared first.
    PackedDib dib =
        CreatePictureForOverwrite(width, height, sizeof(T) == 2 ? ColourBitCount(layout.bitDepth) : 24);
    const std::uint64_t bandSamples = std::uint64_t(width) * std::uint64_t(std::min(height, kBandRows));
    auto band = AllocateSamples<T>(3 * bandSamples);
    if (!dib || !band)
        return {};
    for (int y = 0; y < height; y += kBandRows) {
        const int rows = std::min(kBandRows, height - y);
        for (int plane = 0; plane < 3; ++plane) {
            long long first[3] = {1, y + 1, plane + 1};
            T blank = 0;
            int anyBlank = 0; // cfitsio writes here whenever a blank value is given
            if (fits_read_pixll(f, dataType, first, LONGLONG(std::int64_t(width) * rows), &blank,
                                band.get() + std::size_t(plane) * bandSamples, &anyBlank, status) != 0)
                return {};
        }
        for (int r = 0; r < rows; ++r) {
            const std::size_t at = std::size_t(r) * std::size_t(width);
            const cv::Mat channels[3] = {
                cv::Mat(1, width, CV_MAKETYPE(depth, 1), band.get() + 2 * bandSamples + at),
                cv::Mat(1, width, CV_MAKETYPE(depth, 1), band.get() + bandSamples + at),
                cv::Mat(1, width, CV_MAKETYPE(depth, 1), band.get() + at)};
            cv::Mat row(1, width, CV_MAKETYPE(depth, 3), PictureRow(dib, y + r, layout.rowOrder));
            cv::merge(channels, 3, row);
        }
    }
    return dib;
}

FitsRead Refused(FitsReadProblem problem) {
    FitsRead read;
    read.problem = problem;
    return read;
}

} // namespace

void FlipRows(void* samples, std::size_t rowWidth, std::size_t height, std::size_t bytesPerSample) {
    auto* p = static_cast<std::uint8_t*>(samples);
    const std::size_t rowBytes = rowWidth * bytesPerSample;
    for (std::size_t i = 0; i < height / 2; ++i)
        std::swap_ranges(p + i * rowBytes, p + (i + 1) * rowBytes, p + (height - 1 - i) * rowBytes);
}

FitsRead ReadFitsImage(const std::filesystem::path& path) {
    int status = 0;
    fitsfile* raw = nullptr;
    if (!FitsHeadersAreSane(path) || fits_open_diskfile(&raw, path.c_str(), READONLY, &status) != 0)
        return Refused(FitsReadProblem::Damaged);
    FitsPtr f(raw);
    int naxis = 0;
    long long dims[3] = {};
    if (!MoveToImage(f.get(), &naxis, dims))
        return Refused(FitsReadProblem::NoPicture);
    const long long planesInFile = naxis == 3 ? dims[2] : 1;
    if (dims[0] < 1 || dims[1] < 1 || dims[0] > 65535 || dims[1] > 65535 || planesInFile < 1)
        return Refused(FitsReadProblem::TooLarge);
    // Three planes are red, green and blue; of any other cube the first plane is shown as grey.
    const int planes = planesInFile == 3 ? 3 : 1;
    int bitpix = 0, equiv = 0;
    if (fits_get_img_type(f.get(), &bitpix, &status) != 0 ||
        fits_get_img_equivtype(f.get(), &equiv, &status) != 0)
        return Refused(FitsReadProblem::Damaged);
    const std::uint64_t pixels = std::uint64_t(dims[0]) * std::uint64_t(dims[1]);
    const std::uint64_t count = pixels * std::uint64_t(planes);
    // Plain data must be in the file; compressed tiles are checked before cfitsio decodes them.
    const bool compressed = fits_is_compressed_image(f.get(), &status);
    if (!compressed &&
        double(pixels) * double(planesInFile) * double(std::abs(bitpix) / 8) > double(FileSize(path)))
        return Refused(FitsReadProblem::CutShort);
    const FitsLayout layout = ReadFitsLayout(f.get(), planesInFile == 1 ? 2 : naxis);
    const bool plainGrey = planes == 1 && layout.mosaic == 0;
    // Row-tiled RICE grey images are decoded by our own checked decoder; other compressed images
    // have every tile checked before cfitsio decodes them.
    RiceRowsPlan ricePlan;
    const bool ownRice = compressed && plainGrey && PlanRiceRows(f.get(), equiv, &ricePlan);
    if (compressed && !ownRice && !CompressedTilesAreSafe(f.get(), FileSize(path)))
        return Refused(FitsReadProblem::Damaged);
    const int width = int(dims[0]), height = int(dims[1]);
    // The picture made from it must fit in an image block before anything is decoded.
    if (std::uint64_t(dib_stride(width, equiv == BYTE_IMG ? 24 : 48)) * std::uint64_t(height) >
        kMaxSampleBytes)
        return Refused(FitsReadProblem::TooLarge);
    FitsRead read;
    read.planesInFile = int(std::min<long long>(planesInFile, INT_MAX));
    read.keywords = ReadKeptFitsKeywords(f.get(), width, height, layout.rowOrder == FitsRowOrder::BottomUp,
                                         equiv == BYTE_IMG || equiv == USHORT_IMG);
    std::optional<RiceRowReader> rice;
    if (ownRice)
        rice.emplace(f.get(), ricePlan, FileSize(path));
    RiceRowReader* riceReader = rice ? &*rice : nullptr;
    if (plainGrey && equiv == BYTE_IMG) {
        read.image =
            ReadGreyInBands<std::uint8_t>(f.get(), width, height, TBYTE, layout, riceReader, &status);
        return read;
    }
    if (plainGrey && equiv == USHORT_IMG) {
        read.image =
            ReadGreyInBands<std::uint16_t>(f.get(), width, height, TUSHORT, layout, riceReader, &status);
        CheckBitCountAgainstSamples(read.image);
        return read;
    }
    if (planes == 3 && !compressed && equiv == BYTE_IMG) {
        read.image = ReadColourInBands<std::uint8_t>(f.get(), width, height, TBYTE,
                                                     FitsLayout{layout.rowOrder, layout.mosaic, 0}, &status);
        if (!read.image)
            return Refused(FitsReadProblem::Damaged);
        return read;
    }
    if (planes == 3 && !compressed && equiv == USHORT_IMG) {
        read.image = ReadColourInBands<std::uint16_t>(f.get(), width, height, TUSHORT, layout, &status);
        if (!read.image)
            return Refused(FitsReadProblem::Damaged);
        CheckBitCountAgainstSamples(read.image);
        return read;
    }
    long long first[3] = {1, 1, 1};
    int anyBlank = 0; // cfitsio writes here whenever a blank value is given
    if (equiv == BYTE_IMG) {
        auto samples = AllocateSamples<std::uint8_t>(count);
        unsigned char blank = 0;
        if (!samples || fits_read_pixll(f.get(), TBYTE, first, LONGLONG(count), &blank, samples.get(),
                                        &anyBlank, &status))
            return Refused(FitsReadProblem::Damaged);
        read.image =
            MakeImage(samples.get(), width, height, planes, FitsLayout{layout.rowOrder, layout.mosaic, 0});
        return read;
    }
    if (equiv == USHORT_IMG) {
        auto samples = AllocateSamples<std::uint16_t>(count);
        unsigned short blank = 0;
        if (!samples || fits_read_pixll(f.get(), TUSHORT, first, LONGLONG(count), &blank, samples.get(),
                                        &anyBlank, &status))
            return Refused(FitsReadProblem::Damaged);
        read.image = MakeImage(samples.get(), width, height, planes, layout);
        return read;
    }
    auto values = AllocateSamples<double>(count);
    double blank = std::numeric_limits<double>::quiet_NaN();
    if (!values ||
        fits_read_pixll(f.get(), TDOUBLE, first, LONGLONG(count), &blank, values.get(), &anyBlank, &status))
        return Refused(FitsReadProblem::Damaged);
    auto samples = ToUnsigned16(values.get(), count, equiv == FLOAT_IMG || equiv == DOUBLE_IMG);
    if (!samples)
        return Refused(FitsReadProblem::Damaged);
    read.image = MakeImage(samples.get(), width, height, planes, layout);
    if (!read.image)
        read.problem = FitsReadProblem::Damaged;
    return read;
}

PackedDib ReadFitsFile(const std::filesystem::path& path) {
    return ReadFitsImage(path).image;
}

void WriteFitsKeywords(fitsfile* f, bool keywordFlag, const FitsCaptureValues& v,
                       const FitsMetadataFields* fields, int* status) {
    if (!keywordFlag || !fields)
        return;
    auto on = [fields](const char* key) { return fields->IsEnabled(key); };
    auto text = [f, status](const char* key, const std::string& value, const char* comment) {
        fits_update_key(f, TSTRING, key, const_cast<char*>(value.c_str()), comment, status);
    };
    auto real = [f, status](const char* key, double value, const char* comment) {
        fits_update_key(f, TDOUBLE, key, &value, comment, status);
    };
    auto uint = [f, status](const char* key, unsigned value, const char* comment) {
        fits_update_key(f, TUINT, key, &value, comment, status);
    };
    auto flt = [f, status](const char* key, float value, const char* comment) {
        fits_update_key(f, TFLOAT, key, &value, comment, status);
    };
    if (on("datetimeorg") && !v.observationDate.empty())
        text("DATE-OBS", v.observationDate, "date of the observation");
    if (on("datetimedig") && !v.digitisationDate.empty())
        text("DATE", v.digitisationDate, "date of file creation");
    if (on("exptime") && v.exposureSeconds > 0)
        real("EXPTIME", v.exposureSeconds, "Exposure time in seconds");
    if (on("exposure") && v.exposureSeconds > 0)
        real("EXPOSURE", v.exposureSeconds, "Exposure time in seconds");
    if (on("gain") && v.gain != 0)
        uint("GAIN", v.gain, "Analog Gain");
    if (on("xpixsz") && v.pixelWidth > 0)
        flt("XPIXSZ", v.pixelWidth, "Pixel Width in microns");
    if (on("ypixsz") && v.pixelHeight > 0)
        flt("YPIXSZ", v.pixelHeight, "Pixel Height in microns");
    if (on("xbinning") && v.binning > 0)
        uint("XBINNING", v.binning, "Binning level along the X-axis");
    if (on("ybinning") && v.binning > 0)
        uint("YBINNING", v.binning, "Binning level along the Y-axis");
    if (on("model") && !v.model.empty())
        text("INSTRUME", v.model, "Camera Model");
    if (on("object") && !v.object.empty())
        text("OBJECT", v.object, "name of observed object");
    if (on("ccdtemp") && !v.sensorTemperature.empty())
        real("CCD-TEMP", std::atof(v.sensorTemperature.c_str()),
             "actual measured sensor temperature in degrees C");
    if (on("settemp") && !v.setPointTemperature.empty())
        real("SET-TEMP", std::atof(v.setPointTemperature.c_str()),
             "sensor temperature setpoint in degrees C");
    if (on("imagetype") && !v.imageType.empty())
        text("IMAGETYP", v.imageType, "type of image");
    if (on("creator") || on("program") || on("swcreate")) {
        const std::string software = fields->SoftwareText();
        if (on("creator"))
            text("CREATOR", software, "the name of the software task that created the file");
        if (on("program"))
            text("PROGRAM", software, "the name of the software task that created the file");
        if (on("swcreate"))
            text("SWCREATE", software, "string indicating the software used to create the file");
    }
    if (on("timestamp") && v.timestamp != 0) {
        LONGLONG stamp = v.timestamp;
        fits_update_key(f, TLONGLONG, "TIMESTAM", &stamp, "timestamp in microseconds", status);
        uint("SEQUENCE", v.frameCounter, "sequence number");
    }
    for (const FitsKeywordRecord& r : fields->FurtherKeywords()) {
        // cfitsio lets some malformed names through, which would make a file other readers refuse.
        if (!IsValidKeyword(r.keyword)) {
            if (*status == 0)
                *status = BAD_KEYCHAR;
            return;
        }
        const char* comment = r.comment.c_str();
        // Commentary keywords take free text without "= " (a valued COMMENT card confuses readers).
        if (r.kind == FitsKeywordRecord::Kind::Text && (r.keyword == "COMMENT" || r.keyword == "HISTORY")) {
            if (r.keyword == "COMMENT")
                fits_write_comment(f, r.value.c_str(), status);
            else
                fits_write_history(f, r.value.c_str(), status);
            continue;
        }
        if (r.kind == FitsKeywordRecord::Kind::Real) {
            real(r.keyword.c_str(), std::atof(r.value.c_str()), comment);
        } else if (r.kind == FitsKeywordRecord::Kind::Integer) {
            int value = std::atoi(r.value.c_str());
            fits_update_key(f, TINT, r.keyword.c_str(), &value, comment, status);
        } else {
            text(r.keyword.c_str(), r.value, comment);
        }
    }
}

int WriteFitsMono(const std::filesystem::path& path, const PackedDib& image, const FitsCaptureValues& values,
                  const FitsWriteOptions& options) {
    if (!image || image.width() <= 0 || image.height() <= 0)
        return kFitsNotImplemented;
    const int bits = image.bitCount();
    if (bits < 1 || bits > 16 || (bits != 8 && bits < 9))
        return kFitsNotImplemented;
    const bool wide = bits > 8;
    const DWORD fourcc = image.header()->biCompression;
    const bool mosaic = dib_is_bayer_fourcc(fourcc);
    const bool stretch = options.stretch && bits >= 9 && bits <= 15;
    const std::size_t w = std::size_t(image.width()), h = std::size_t(image.height());

    WorkFile work(path);
    if (!work.Valid())
        return FILE_NOT_CREATED;
    int status = 0;
    FitsPtr f = CreateImage(work.Path(), options.compression, wide ? USHORT_IMG : BYTE_IMG, 2, long(w),
                            long(h), &status);
    if (!f)
        return status;
    // A mosaic keeps the camera's top row first, which names its pattern; grey goes bottom row first,
    // which is where FITS puts row 1 and where every reader, ours included, expects it.
    auto sourceRow = [&](std::size_t i) { return mosaic ? image.topRow(int(i)) : image.row(int(i)); };
    const bool asStored = !mosaic && !stretch && image.stride() == w * (wide ? 2 : 1);
    if (asStored) {
        // Unpadded grey rows are already in the file's order: no copy. cfitsio converts through
        // buffers of its own and leaves the samples as they are.
        fits_write_img(f.get(), wide ? TUSHORT : TBYTE, 1, LONGLONG(w * h),
                       const_cast<std::uint8_t*>(image.bits()), &status);
    } else if (wide) {
        auto samples = AllocateSamples<std::uint16_t>(w * h);
        if (!samples)
            return FinishFile(std::move(f), work, kFitsNoMemory);
        const int from = stretch ? bits : 16;
        for (std::size_t y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const std::uint16_t*>(sourceRow(y));
            for (std::size_t x = 0; x < w; ++x)
                samples[y * w + x] = WidenSampleBits(src[x], from);
        }
        fits_write_img(f.get(), TUSHORT, 1, LONGLONG(w * h), samples.get(), &status);
    } else {
        auto samples = AllocateSamples<std::uint8_t>(w * h);
        if (!samples)
            return FinishFile(std::move(f), work, kFitsNoMemory);
        for (std::size_t y = 0; y < h; ++y)
            std::memcpy(samples.get() + y * w, sourceRow(y), w);
        fits_write_img(f.get(), TBYTE, 1, LONGLONG(w * h), samples.get(), &status);
    }
    if (status != 0)
        return FinishFile(std::move(f), work, status);
    WriteFitsKeywords(f.get(), options.keywords, values, options.fields, &status);
    WriteRowOrder(f.get(), mosaic ? FitsRowOrder::TopDown : FitsRowOrder::BottomUp, &status);
    if (mosaic) {
        // Ours and the name other programs read, both naming the first sample of the file.
        const std::string pattern = MosaicText(fourcc);
        fits_update_key(f.get(), TSTRING, "COLORTYP", const_cast<char*>(pattern.c_str()), "Bayer mosaic",
                        &status);
        fits_update_key(f.get(), TSTRING, "BAYERPAT", const_cast<char*>(pattern.c_str()), "Bayer mosaic",
                        &status);
    }
    if (wide)
        WriteBitDepth(f.get(), stretch ? 16 : bits, &status);
    WriteKeptFitsKeywords(f.get(), options.kept, int(w), int(h), !mosaic, !stretch, &status);
    return FinishFile(std::move(f), work, status);
}

int WriteFitsColor(const std::filesystem::path& path, const PackedDib& image, const FitsCaptureValues& values,
                   const FitsWriteOptions& options) {
    if (!image || image.width() <= 0 || image.height() <= 0)
        return kFitsNotImplemented;
    const int bits = image.bitCount();
    const bool deep = dib_is_deep_color(bits);
    if (TakesOnePlane(image))
        return WriteFitsMono(path, image, values, options);
    if (image.header()->biCompression != BI_RGB || (!deep && bits != 24))
        return kFitsNotImplemented;
    if (options.greyAsOnePlane && IsGreyColour(image)) {
        PackedDib grey = GreyFrameOf(image);
        if (!grey)
            return kFitsNoMemory;
        return WriteFitsMono(path, grey, values, options);
    }
    const std::size_t w = std::size_t(image.width()), h = std::size_t(image.height()), plane = w * h;

    WorkFile work(path);
    if (!work.Valid())
        return FILE_NOT_CREATED;
    int status = 0;
    FitsPtr f = CreateImage(work.Path(), options.compression, deep ? USHORT_IMG : BYTE_IMG, 3, long(w),
                            long(h), &status);
    if (!f)
        return status;
    // Bottom row first: FITS row 1 is the bottom of the picture.
    const int channelBits = bits / 3;
    const bool stretch = deep && options.stretch && channelBits < 16;
    const int from = stretch ? channelBits : 16;
    if (deep) {
        auto samples = AllocateSamples<std::uint16_t>(plane * 3);
        if (!samples)
            return FinishFile(std::move(f), work, kFitsNoMemory);
        for (std::size_t y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const std::uint16_t*>(image.row(int(y)));
            for (std::size_t x = 0; x < w; ++x) {
                samples[y * w + x] = WidenSampleBits(src[3 * x + 2], from);
                samples[plane + y * w + x] = WidenSampleBits(src[3 * x + 1], from);
                samples[2 * plane + y * w + x] = WidenSampleBits(src[3 * x], from);
            }
        }
        fits_write_img(f.get(), TUSHORT, 1, LONGLONG(plane * 3), samples.get(), &status);
    } else {
        auto samples = AllocateSamples<std::uint8_t>(plane * 3);
        if (!samples)
            return FinishFile(std::move(f), work, kFitsNoMemory);
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* src = image.row(int(y));
            for (std::size_t x = 0; x < w; ++x) {
                samples[y * w + x] = src[3 * x + 2];
                samples[plane + y * w + x] = src[3 * x + 1];
                samples[2 * plane + y * w + x] = src[3 * x];
            }
        }
        fits_write_img(f.get(), TBYTE, 1, LONGLONG(plane * 3), samples.get(), &status);
    }
    if (status != 0)
        return FinishFile(std::move(f), work, status);
    WriteRowOrder(f.get(), FitsRowOrder::BottomUp, &status);
    fits_update_key(f.get(), TSTRING, "COLORTYP", const_cast<char*>("RGB"), "Color type", &status);
    if (deep)
        WriteBitDepth(f.get(), stretch ? 16 : channelBits, &status);
    WriteFitsKeywords(f.get(), options.keywords, values, options.fields, &status);
    WriteKeptFitsKeywords(f.get(), options.kept, int(w), int(h), true, !stretch, &status);
    return FinishFile(std::move(f), work, status);
}

bool CanWriteFits(const PackedDib& image) {
    if (!image || image.width() <= 0 || image.height() <= 0)
        return false;
    return TakesOnePlane(image) || (image.header()->biCompression == BI_RGB &&
                                    (image.bitCount() == 24 || dib_is_deep_color(image.bitCount())));
}

bool WriteFitsFromFrameMetadata(const PackedDib& image, const FitsCaptureValues& values, bool monoCamera,
                                int compression, bool stretch, const std::filesystem::path& path,
                                const FitsMetadataFields* fields) {
    if (!image)
        return false;
    FitsWriteOptions options;
    options.keywords = true;
    options.compression = compression;
    options.stretch = stretch;
    // A colour camera's frames stay three planes even when one looks grey (a dark frame), so that a
    // series keeps one shape.
    options.greyAsOnePlane = monoCamera;
    options.fields = fields;
    const DWORD compressionField = image.header()->biCompression;
    const bool raw = compressionField != BI_RGB && compressionField != BI_BITFIELDS;
    const int status =
        raw ? WriteFitsMono(path, image, values, options) : WriteFitsColor(path, image, values, options);
    return status == 0;
}
