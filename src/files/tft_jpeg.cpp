/*
 * Turns a packed bitmap into JPEG bytes in memory and back through libjpeg. Each direction keeps
 * the library's state, its row buffer and the jump target in one heap object whose destructor
 * cleans up. libjpeg expects its fatal-error callback not to return, so the callback jumps back to
 * the setjmp in the calling function, which then returns an empty result. Grey pictures travel as
 * one component, others as RGB, with the channels swapped to or from the bitmap's blue-green-red
 * order.
 */
#include "files/tft_jpeg.h"

#include "image/grey_table.h"
#include "image/palette.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorJump {
    // Must stay the first member: JumpOnError casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// longjmp runs no destructors, so no local that owns memory may come to life between the setjmp
// and a library call that can fail.
void JumpOnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorJump*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr.
void IgnoreMessage(j_common_ptr) {}

// Data that ends early would be padded out to the whole picture the header claims: a few bytes
// could then make the largest image there is. An early end is a failure here.
void FailOnEarlyEnd(j_common_ptr cinfo, int level) {
    // Negative levels are warnings, the rest trace messages. Other warnings pass, and decoding
    // goes on.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JumpOnError(cinfo);
}

// One picture row, top row y, as R G B bytes.
void ExpandRowToRgb(const PackedDib& image, int y, std::uint8_t* out) {
    const std::uint8_t* row = image.topRow(y);
    const int bits = image.bitCount();
    const RGBQUAD* table = image.colorTable();
    const std::uint32_t colours = image.colorCount();
    for (int x = 0; x < image.width(); ++x) {
        std::uint8_t* p = out + 3 * x;
        if (bits == 24) {
            // Pixel 2 lies in bytes 6 to 8 as blue, green, red, so it is read as row[8], row[7],
            // row[6].
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
            continue;
        }
        const RGBQUAD c = PaletteColourAt(table, colours, std::uint32_t(PaletteIndexAt(row, x, bits)));
        p[0] = c.rgbRed;
        p[1] = c.rgbGreen;
        p[2] = c.rgbBlue;
    }
}

struct Encoder {
    ErrorJump err;
    jpeg_compress_struct cinfo;
    // jpeg_mem_dest allocates it with malloc, hence std::free and not delete. Pointer and size are
    // final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row;
    // Keeps the destructor from destroying a struct that jpeg_create_compress has not finished
    // setting up.
    bool created = false;
    ~Encoder() {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

struct Decoder {
    ErrorJump err;
    jpeg_decompress_struct cinfo;
    PackedDib image;
    std::vector<std::uint8_t> row;
    bool created = false;
    ~Decoder() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

} // namespace

std::vector<std::uint8_t> EncodeTftJpeg(const PackedDib& image, int quality) {
    if (!image || image.header()->biSize != 40 || image.width() <= 0 || image.height() <= 0)
        return {};
    const int bits = image.bitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return {};
    const bool grey = HasIdentityGreyTable(image);
    // Heap-held so that nothing the error jump returns to lives in a register.
    auto enc = std::make_unique<Encoder>();
    enc->cinfo.err = jpeg_std_error(&enc->err.pub);
    enc->err.pub.error_exit = JumpOnError;
    enc->err.pub.output_message = IgnoreMessage;
    // Gives 0 on the first pass and 1 when JumpOnError lands here. It has to come before
    // jpeg_create_compress, which can already fail.
    if (setjmp(enc->err.jump))
        return {};
    jpeg_create_compress(&enc->cinfo);
    enc->created = true;
    jpeg_mem_dest(&enc->cinfo, &enc->buffer, &enc->size);
    enc->cinfo.image_width = JDIMENSION(image.width());
    enc->cinfo.image_height = JDIMENSION(image.height());
    enc->cinfo.input_components = grey ? 1 : 3;
    enc->cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from in_color_space, so the colour space must be set before it and the
    // quality after it.
    jpeg_set_defaults(&enc->cinfo);
    jpeg_set_quality(&enc->cinfo, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&enc->cinfo, TRUE);
    enc->row.resize(std::size_t(image.width()) * 3);
    while (enc->cinfo.next_scanline < enc->cinfo.image_height) {
        const int y = int(enc->cinfo.next_scanline);
        JSAMPROW rows[1];
        if (grey) {
            // With an identity grey table the stored bytes are already the samples, so the row
            // goes in without a copy. The cast only satisfies libjpeg's type; the row is not
            // written to.
            rows[0] = const_cast<JSAMPROW>(image.topRow(y));
        } else {
            ExpandRowToRgb(image, y, enc->row.data());
            rows[0] = enc->row.data();
        }
        jpeg_write_scanlines(&enc->cinfo, rows, 1);
    }
    jpeg_finish_compress(&enc->cinfo);
    return std::vector<std::uint8_t>(enc->buffer, enc->buffer + enc->size);
}

PackedDib DecodeTftJpeg(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4)
        return {};
    auto dec = std::make_unique<Decoder>();
    dec->cinfo.err = jpeg_std_error(&dec->err.pub);
    dec->err.pub.error_exit = JumpOnError;
    dec->err.pub.output_message = IgnoreMessage;
    dec->err.pub.emit_message = FailOnEarlyEnd;
    if (setjmp(dec->err.jump))
        return {};
    jpeg_create_decompress(&dec->cinfo);
    dec->created = true;
    jpeg_mem_src(&dec->cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&dec->cinfo, TRUE) != JPEG_HEADER_OK)
        return {};
    const bool grey = dec->cinfo.num_components == 1;
    // Has to be chosen before the output dimensions are calculated and decompression starts.
    dec->cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&dec->cinfo);
    // Checked before the casts to int and before the picture is allocated.
    if (dec->cinfo.output_width > 65535 || dec->cinfo.output_height > 65535)
        return {};
    dec->image =
        PackedDib::Create(int(dec->cinfo.output_width), int(dec->cinfo.output_height), grey ? 8 : 24);
    if (!dec->image)
        return {};
    jpeg_start_decompress(&dec->cinfo);
    // Sized for three components; a grey row fills only the first third.
    dec->row.resize(std::size_t(dec->cinfo.output_width) * 3);
    while (dec->cinfo.output_scanline < dec->cinfo.output_height) {
        const int y = int(dec->cinfo.output_scanline);
        JSAMPROW rows[1] = {dec->row.data()};
        if (jpeg_read_scanlines(&dec->cinfo, rows, 1) != 1)
            return {};
        std::uint8_t* out = dec->image.topRow(y);
        if (grey) {
            std::memcpy(out, dec->row.data(), dec->cinfo.output_width);
        } else {
            for (JDIMENSION x = 0; x < dec->cinfo.output_width; ++x) {
                out[3 * x] = dec->row[3 * x + 2];
                out[3 * x + 1] = dec->row[3 * x + 1];
                out[3 * x + 2] = dec->row[3 * x];
            }
        }
    }
    jpeg_finish_decompress(&dec->cinfo);
    // A member is not moved from implicitly on return, so the move is spelled out.
    return std::move(dec->image);
}
