/*
 * Turns kernel lists into bytes and back, and keeps two such lists in two files of one folder.
 * Saving encodes each list and replaces its file through a temporary one. Loading reads a file
 * whole, then decodes it through a bounds-checked reader that read_kernel advances field by field,
 * so encode_kernel_list and read_kernel must agree on the field order. A missing file quietly
 * gives defaults, while a damaged one gives defaults and is also reported.
 */
#include "processing/user_kernels.h"

#include <fstream>
#include <system_error>

namespace {

// Stands where the legacy form has its kernel count, so a first integer of -1 marks the current
// form.
constexpr std::int32_t kCurrentTag = -1;
// Bounds cols * rows to 65025, so the product cannot overflow 32 bits.
constexpr std::int32_t kMaxBoxSide = 255;
constexpr std::int32_t kMaxNameLength = 4096;

// Lowest byte first, whatever the machine's byte order: 261 becomes 5, 1, 0, 0. The unsigned copy
// makes negative values shift in plain bits, so -1 becomes four 0xFF bytes.
void put32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(u >> (8 * i)));
}

// Bounded little-endian reader over the bytes of a file.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // On a short buffer returns false and leaves both v and the position as they were.
    bool int32(std::int32_t& v) {
        if (remaining() < 4)
            return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= std::uint32_t(bytes_[pos_ + std::size_t(i)]) << (8 * i);
        pos_ += 4;
        v = std::int32_t(u);
        return true;
    }
    bool uint16(std::uint16_t& v) {
        if (remaining() < 2)
            return false;
        v = std::uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool byte(std::uint8_t& v) {
        if (remaining() < 1)
            return false;
        v = bytes_[pos_++];
        return true;
    }
    // Cannot wrap below zero, since each read checks the size before it moves pos_.
    std::size_t remaining() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Returns false so that a caller can give the reason and leave in one statement; why may be null.
bool fail(std::string* why, std::string text) {
    if (why)
        *why = std::move(text);
    return false;
}

// Fields come in the order header, taps, name, weights. On failure k is left partly filled, so the
// caller has to drop it.
bool read_kernel(Reader& in, bool legacy, KERNAL& k, std::string* why) {
    std::int32_t count = 0;
    if (!in.int32(k.cols) || !in.int32(k.rows) || !in.int32(k.anchorX) || !in.int32(k.anchorY) ||
        !in.int32(count) || !in.int32(k.bias))
        return fail(why, "the file ends inside a kernel header");
    // Must come before the tap count check, which multiplies the two sides.
    if (k.cols < 1 || k.rows < 1 || k.cols > kMaxBoxSide || k.rows > kMaxBoxSide)
        return fail(why, "a kernel box size is out of range");
    // Each tap costs 12 bytes, 8 for its coordinates here and 4 for its weight after the name.
    // Checking this before the resize keeps a false count from allocating more than the file could
    // fill: 9 taps need 108 bytes left.
    if (count < 0 || count > k.cols * k.rows || std::size_t(count) * 12 > in.remaining())
        return fail(why, "a tap count is out of range");
    k.taps.resize(std::size_t(count));
    for (KernelTap& t : k.taps)
        if (!in.int32(t.x) || !in.int32(t.y))
            return fail(why, "the file ends inside the taps");
    std::int32_t length = 0;
    // The length counts characters, one byte each in the legacy form and two otherwise. As the
    // whole name is known to fit, the reads in the loop below need no check of their own.
    if (!in.int32(length) || length < 0 || length > kMaxNameLength ||
        std::size_t(length) * (legacy ? 1 : 2) > in.remaining())
        return fail(why, "a kernel name length is out of range");
    k.name.clear();
    for (std::int32_t i = 0; i < length; ++i) {
        if (legacy) {
            std::uint8_t c = 0;
            in.byte(c);
            k.name.push_back(char16_t(c)); // 8-bit names are taken as Latin-1
        } else {
            std::uint16_t c = 0;
            in.uint16(c);
            k.name.push_back(char16_t(c));
        }
    }
    // The name has used up bytes since the tap count was checked, so these reads can still run
    // short and are tested one by one.
    k.weights.resize(std::size_t(count));
    for (std::int32_t& w : k.weights)
        if (!in.int32(w))
            return fail(why, "the file ends inside the weights");
    if (!k.isConsistent())
        return fail(why, "a kernel has its anchor or a tap outside its box");
    return true;
}

// Three outcomes: nothing when the file cannot be opened, an empty vector with why set when it is
// too large, otherwise the bytes. Callers tell the second from a truly empty file by the text in
// why.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // The last, partial read sets the stream's fail state but still delivers bytes, hence the
    // gcount test: 5000 bytes arrive as 4096, then 904, then 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Tested per chunk, so an oversized file is given up at most 4096 bytes past the limit.
        if (bytes.size() > kMaxKernelFileBytes) {
            fail(why, "the file is larger than any kernel list");
            return std::vector<std::uint8_t>{}; // read, but unusable
        }
    }
    return bytes;
}

// Each name must be one that builtin_kernel_named finds, because its result is dereferenced
// directly.
std::vector<KERNAL> copies_of(std::initializer_list<const char16_t*> names) {
    std::vector<KERNAL> out;
    for (const char16_t* n : names)
        out.push_back(*builtin_kernel_named(n));
    return out;
}

// Writes through a temporary file renamed over the old one, so that a failed write keeps the
// list that was there.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* why) {
    // The temporary name is the full name plus ".new", in the same folder, so the rename does not
    // cross file systems.
    std::filesystem::path temp = path;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(why, "the file cannot be created");
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Pushes buffered bytes out so that a full disk shows in the stream state before the old
        // file is replaced.
        out.flush();
        if (!out)
            return fail(why, "the file cannot be written");
    }
    std::error_code ec;
    // The inner block has closed the stream by now, so the complete file is what gets renamed.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail(why, "the file cannot be replaced");
    }
    return true;
}

} // namespace

// Each kernel is six integers, the taps as x, y pairs, the name length, the name in 16-bit units
// and one weight per tap.
std::vector<std::uint8_t> encode_kernel_list(const std::vector<KERNAL>& list) {
    std::vector<std::uint8_t> out;
    put32(out, kCurrentTag);
    put32(out, std::int32_t(list.size()));
    for (const KERNAL& k : list) {
        for (std::int32_t v : {k.cols, k.rows, k.anchorX, k.anchorY, k.tapCount(), k.bias})
            put32(out, v);
        for (const KernelTap& t : k.taps) {
            put32(out, t.x);
            put32(out, t.y);
        }
        put32(out, std::int32_t(k.name.size()));
        for (char16_t c : k.name) {
            out.push_back(std::uint8_t(c & 0xFF));
            out.push_back(std::uint8_t(c >> 8));
        }
        // Runs over the taps, not the weights, because the reader expects one weight per tap:
        // three taps with weights 7 and 9 are written as 7, 9, 0.
        for (std::size_t i = 0; i < k.taps.size(); ++i)
            put32(out, i < k.weights.size() ? k.weights[i] : 0);
    }
    return out;
}

std::optional<std::vector<KERNAL>> decode_kernel_list(std::span<const std::uint8_t> bytes, std::string* why) {
    if (bytes.size() > kMaxKernelFileBytes) {
        fail(why, "the file is larger than any kernel list");
        return std::nullopt;
    }
    Reader in(bytes);
    std::int32_t first = 0;
    if (!in.int32(first)) {
        fail(why, "the file is too short");
        return std::nullopt;
    }
    // A legacy file has no tag, so its first integer already is the count: a leading 3 means three
    // kernels. With the tag, the count is the next integer.
    const bool legacy = first != kCurrentTag;
    std::int32_t count = first;
    if (!legacy && !in.int32(count)) {
        fail(why, "the file is too short");
        return std::nullopt;
    }
    std::vector<KERNAL> list;
    if (count < 0)
        return list; // a negative count reads nothing
    // Every kernel takes at least seven integers.
    if (std::size_t(count) > in.remaining() / 28) {
        fail(why, "the kernel count is larger than the file");
        return std::nullopt;
    }
    // The check above bounds this allocation: with 60 bytes left, 60 / 28 allows at most 2
    // kernels.
    list.resize(std::size_t(count));
    for (KERNAL& k : list)
        if (!read_kernel(in, legacy, k, why))
            return std::nullopt;
    return list;
}

// Appends without clearing, so a caller wanting only the defaults empties the list first.
void append_default_morphology_kernels(std::vector<KERNAL>& list) {
    for (KERNAL& k : copies_of({u"Circle 5x5", u"Circle 7x7", u"Colomn 1x3", u"Cross 3x3", u"Ring 3x3",
                                u"Ring 5x5", u"Ring 7x7", u"Row 3x1", u"Square 2x2"}))
        list.push_back(std::move(k));
}

void append_default_convolution_kernels(std::vector<KERNAL>& list) {
    for (KERNAL& k :
         copies_of({u"higauss 5x5",  u"higauss 7x7",  u"higauss 9x9",  u"hipass 3x3",   u"hipass 5x5",
                    u"hipass 7x7",   u"horzedge 3x3", u"horzedge 5x5", u"horzedge 7x7", u"laplace 3x3",
                    u"laplace 5x5",  u"laplace 7x7",  u"sculpt ",      u"tophat 3x3",   u"tophat 5x5",
                    u"tophat 7x7",   u"unsharp 3x3",  u"unsharp 5x5",  u"unsharp 7x7",  u"vertedge 3x3",
                    u"vertedge 5x5", u"vertedge 7x7", u"well 3x3",     u"well 5x5",     u"well 7x7"}))
        list.push_back(std::move(k));
}

std::vector<KernelFileProblem> save_user_kernels(const UserKernelLists& lists,
                                                 const std::filesystem::path& folder) {
    std::vector<KernelFileProblem> problems;
    std::error_code ec;
    // The error is not examined here: if the folder is unavailable, creating the files fails and
    // is reported for each.
    std::filesystem::create_directories(folder, ec);
    const std::pair<const char*, const std::vector<KERNAL>*> files[] = {
        {kMorphologyKernelFile, &lists.morphology}, {kConvolutionKernelFile, &lists.convolution}};
    // A failure with one file does not keep the other from being written.
    for (const auto& [name, list] : files) {
        std::string why;
        if (!write_file(folder / name, encode_kernel_list(*list), &why))
            problems.push_back({folder / name, why});
    }
    return problems;
}

std::vector<KernelFileProblem> load_user_kernels(UserKernelLists& lists, const std::filesystem::path& folder,
                                                 bool firstOpenDone) {
    std::vector<KernelFileProblem> problems;
    const auto defaults = [&] {
        lists.morphology.clear();
        lists.convolution.clear();
        append_default_morphology_kernels(lists.morphology);
        append_default_convolution_kernels(lists.convolution);
    };
    // Before the first save the files are not even looked at.
    if (!firstOpenDone) {
        defaults();
        return problems;
    }
    std::string why;
    const auto morBytes = read_file(folder / kMorphologyKernelFile, &why);
    // Without a morphology file both lists take their defaults and the convolution file is not
    // opened.
    if (!morBytes) {
        defaults();
        return problems;
    }
    // One list at a time: a damaged file is reported and its list falls back to the defaults.
    const auto load_one = [&](const std::vector<std::uint8_t>& bytes, const char* name,
                              std::vector<KERNAL>& list, void (*fallback)(std::vector<KERNAL>&)) {
        // A text already in why means read_file rejected the file, so decoding is skipped and that
        // text is reported.
        std::string reason = why;
        auto decoded = reason.empty() ? decode_kernel_list(bytes, &reason) : std::nullopt;
        if (decoded) {
            list = std::move(*decoded);
        } else {
            problems.push_back({folder / name, reason});
            list.clear();
            fallback(list);
        }
    };
    load_one(*morBytes, kMorphologyKernelFile, lists.morphology, append_default_morphology_kernels);
    // load_one sees why by reference; a message left from the morphology file would condemn the
    // convolution file too.
    why.clear();
    const auto conBytes = read_file(folder / kConvolutionKernelFile, &why);
    if (!conBytes) {
        // The morphology list just read stays; only the missing list gets its defaults.
        lists.convolution.clear();
        append_default_convolution_kernels(lists.convolution);
        return problems;
    }
    load_one(*conBytes, kConvolutionKernelFile, lists.convolution, append_default_convolution_kernels);
    return problems;
}

// Among kernels of equal name the first wins. The pointer refers into the list and is valid only
// until the list is reallocated or that kernel removed.
const KERNAL* find_kernel(const std::vector<KERNAL>& list, std::u16string_view name) {
    for (const KERNAL& k : list)
        if (k.name == name)
            return &k;
    return nullptr;
}
