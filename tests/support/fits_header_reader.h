/*
 * Opens the file once on construction and answers each query from that one handle, which the
 * destructor closes. Every query starts its own cfitsio status at zero, because cfitsio calls do
 * nothing once handed an error, so one missing keyword cannot spoil later reads. Only the result
 * of opening is kept, in status.
 */
#pragma once
// A FITS file opened read-only through cfitsio, as an independent reader of what our writers wrote:
// keywords, header cards, image sizes and pixels. Missing keywords read as "<missing>" or -999.

#include <fitsio.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct FitsHeaderReader {
    explicit FitsHeaderReader(const std::filesystem::path& p) {
        // The diskfile variant takes the path literally, so brackets in a name are not parsed as
        // cfitsio's extended syntax.
        fits_open_diskfile(&f, p.c_str(), READONLY, &status);
    }
    ~FitsHeaderReader() {
        int s = 0;
        if (f)
            fits_close_file(f, &s);
    }
    // A copy would close the same handle twice.
    FitsHeaderReader(const FitsHeaderReader&) = delete;
    FitsHeaderReader& operator=(const FitsHeaderReader&) = delete;

    bool Has(const char* key) {
        char card[FLEN_CARD];
        int s = 0;
        return fits_read_card(f, key, card, &s) == 0;
    }
    std::string Text(const char* key) {
        char v[FLEN_VALUE] = {};
        int s = 0;
        fits_read_key(f, TSTRING, key, v, nullptr, &s);
        return s == 0 ? v : "<missing>";
    }
    double Number(const char* key) {
        double v = -999;
        int s = 0;
        fits_read_key(f, TDOUBLE, key, &v, nullptr, &s);
        return v;
    }
    long long Integer(const char* key) {
        long long v = -999;
        int s = 0;
        fits_read_key(f, TLONGLONG, key, &v, nullptr, &s);
        return v;
    }
    // Every header card, for commentary keywords.
    std::string Header() {
        int count = 0, s = 0;
        fits_get_hdrspace(f, &count, nullptr, &s);
        std::string all;
        // cfitsio numbers header records from 1.
        for (int i = 1; i <= count; ++i) {
            char card[FLEN_CARD] = {};
            fits_read_record(f, i, card, &s);
            all += card;
            all += '\n';
        }
        return all;
    }
    std::vector<long> Axes() {
        int naxis = 0, s = 0;
        long axes[3] = {};
        fits_get_img_dim(f, &naxis, &s);
        fits_get_img_size(f, 3, axes, &s);
        return std::vector<long>(axes, axes + naxis);
    }
    int EquivType() {
        int t = 0, s = 0;
        // Accounts for BSCALE and BZERO: 16-bit data with BZERO 32768 reports USHORT_IMG, not
        // SHORT_IMG.
        fits_get_img_equivtype(f, &t, &s);
        return t;
    }
    double Pixel(long x, long y, long plane = 1) {
        // Coordinates count from 1, and the value comes back scaled: stored -32768 with BZERO
        // 32768 reads as 0.
        long first[3] = {x, y, plane};
        double v = 0;
        int s = 0;
        fits_read_pix(f, TDOUBLE, first, 1, nullptr, &v, nullptr, &s);
        return v;
    }

    fitsfile* f = nullptr;
    int status = 0;
};

} // namespace testsupport
