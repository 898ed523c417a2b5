/*
 * Checks how the user's morphology and convolution kernel lists are kept on disk, and what is used
 * when a file is absent or damaged. Most tests start by loading into an empty UserKernelLists with
 * the last argument false, which gives the built-in lists; they then change and save them and load
 * again with true, which reads the files. The layout tests skip the disk and compare the encoder
 * and decoder with byte sequences put together by hand. Each test that touches the disk has its
 * own temporary folder, so no state passes between them.
 */
#include "processing/user_kernels.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// The "data" folder is only named here, not created, so the first save in a test has to succeed
// with no folder there beforehand.
std::filesystem::path temp_folder(QTemporaryDir& dir) {
    return std::filesystem::path(dir.path().toStdString()) / "data";
}

// Replaces the whole file. The folder must exist by then, which is why the damaged-file test saves
// once before calling this.
void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Spells out 32-bit values lowest byte first, whatever the machine's own order. The cast to
// unsigned comes before the shift, so -7 gives F9 FF FF FF.
std::vector<std::uint8_t> le(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    return out;
}

// Every field differs from a plain default so that a lost or swapped one shows. The second tap has
// y = -1 while anchorY is 0, and the round trip accepts it, so a box check that wants anchorY + y
// to be at least 0 would reject this kernel.
KERNAL user_kernel() {
    KERNAL k;
    k.cols = 3;
    k.rows = 2;
    k.anchorX = 1;
    k.anchorY = 0;
    k.bias = -7;
    k.taps = {{-1, 0}, {1, -1}};
    k.weights = {0, 5}; // 0 stands for a weight of 1
    k.name = u"Mine \u00e9";
    return k;
}

} // namespace

TEST(UserKernelFiles, DefaultsBeforeTheFirstWrite) {
    QTemporaryDir dir;
    UserKernelLists lists;
    EXPECT_TRUE(load_user_kernels(lists, temp_folder(dir), false).empty());
    ASSERT_EQ(lists.morphology.size(), 9u);
    ASSERT_EQ(lists.convolution.size(), 25u);
    EXPECT_TRUE(lists.morphology.front().name == u"Circle 5x5");
    EXPECT_TRUE(lists.morphology.back().name == u"Square 2x2");
    EXPECT_TRUE(lists.convolution[12].name == u"sculpt ");
    EXPECT_NE(find_kernel(lists.convolution, u"sculpt "), nullptr);
    EXPECT_EQ(find_kernel(lists.convolution, u"sculpt"), nullptr); // whole name, not a prefix
    EXPECT_EQ(find_kernel(lists.convolution, u"well"), nullptr);
}

TEST(UserKernelFiles, SaveAndLoadRoundTrip) {
    QTemporaryDir dir;
    const auto folder = temp_folder(dir);
    UserKernelLists lists;
    load_user_kernels(lists, folder, false);
    // The 25 built-ins plus this one make the 26 expected after loading.
    lists.convolution.push_back(user_kernel());
    lists.morphology.clear(); // an emptied list is stored as the tag and a count of 0
    EXPECT_TRUE(save_user_kernels(lists, folder).empty());
    const auto bytes = [&] {
        std::ifstream in(folder / kMorphologyKernelFile, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    // The raw bytes are compared as well, since they prove that the file itself holds an empty
    // list.
    EXPECT_EQ(bytes, le({-1, 0}));
    UserKernelLists back;
    EXPECT_TRUE(load_user_kernels(back, folder, true).empty());
    EXPECT_TRUE(back.morphology.empty());
    ASSERT_EQ(back.convolution.size(), 26u);
    // Compares the whole kernel, so the stored weight 0 must come back as 0 and not be turned into
    // the 1 it stands for.
    EXPECT_EQ(back.convolution.back(), user_kernel());
    EXPECT_EQ(back.convolution.front(), *builtin_kernel_named(u"higauss 5x5"));
}

TEST(UserKernelFiles, EncodingIsTheDocumentedLayout) {
    const std::vector<std::uint8_t> bytes = encode_kernel_list({user_kernel()});
    // In order: tag -1, one kernel, 3 columns, 2 rows, anchor 1 and 0, 2 taps, bias -7, the taps
    // (-1, 0) and (1, -1), then a name length of 6 characters, not bytes.
    std::vector<std::uint8_t> expected = le({-1, 1, 3, 2, 1, 0, 2, -7, -1, 0, 1, -1, 6});
    for (char16_t c : std::u16string(u"Mine \u00e9")) {
        expected.push_back(std::uint8_t(c & 0xFF));
        expected.push_back(std::uint8_t(c >> 8));
    }
    for (std::uint8_t b : le({0, 5}))
        expected.push_back(b);
    EXPECT_EQ(bytes, expected);
}

TEST(UserKernelFiles, LegacyFormHasNoTagAndByteNames) {
    // The first value is not -1, so it is the kernel count itself. The rest is a 1 x 1 box, anchor
    // 0 and 0, one tap, bias 0, the tap (0, 0) and a name of 2 bytes.
    std::vector<std::uint8_t> bytes = le({1, 1, 1, 0, 0, 1, 0, 0, 0, 2});
    bytes.push_back('a');
    // One byte per character here: E9 must become the character U+00E9.
    bytes.push_back(0xE9);
    for (std::uint8_t b : le({3}))
        bytes.push_back(b);
    std::string why;
    const auto list = decode_kernel_list(bytes, &why);
    ASSERT_TRUE(list) << why;
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE((*list)[0].name == u"a\u00e9");
    EXPECT_EQ((*list)[0].weights, (std::vector<std::int32_t>{3}));
    // A negative count reads nothing.
    const auto none = decode_kernel_list(le({-5}), &why);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(UserKernelFiles, DamagedFilesAreRejected) {
    const std::vector<std::uint8_t> good = encode_kernel_list({user_kernel()});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each entry breaks one rule. For example, the tap at x = 2 with the anchor in column 1 lands
    // in column 3 of a box whose columns are 0 to 2, and the truncated list keeps one byte of its
    // last weight.
    std::vector<Case> cases = {
        {"empty", {}},
        {"count larger than the file", le({-1, 1000000})},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
        {"tap outside its box", le({-1, 1, 3, 3, 1, 1, 1, 0, 2, 0, 0, 0})},
        {"anchor outside its box", le({-1, 1, 3, 3, 3, 1, 0, 0, 0, 0})},
        {"more taps than positions", le({-1, 1, 1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"name longer than the file", le({-1, 1, 1, 1, 0, 0, 0, 0, 100000})},
        {"negative box", le({-1, 1, -1, 1, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(decode_kernel_list(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(UserKernelFiles, DamagedFileKeepsTheBuiltinsAndReportsIt) {
    QTemporaryDir dir;
    const auto folder = temp_folder(dir);
    UserKernelLists lists;
    load_user_kernels(lists, folder, false);
    // Two entries instead of nine, so a list read from the file can be told from the defaults.
    lists.morphology.resize(2);
    ASSERT_TRUE(save_user_kernels(lists, folder).empty());
    // The tag, a count of 3 and a single box value, after which the file ends.
    write_bytes(folder / kConvolutionKernelFile, le({-1, 3, 5}));
    UserKernelLists back;
    const auto problems = load_user_kernels(back, folder, true);
    // Each file stands alone: the bad one is reported and the good one is still used.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file.filename(), kConvolutionKernelFile);
    EXPECT_EQ(back.morphology.size(), 2u);
    EXPECT_EQ(back.convolution.size(), 25u);
}

TEST(UserKernelFiles, MissingFilesFallBack) {
    QTemporaryDir dir;
    const auto folder = temp_folder(dir);
    UserKernelLists lists;
    // A missing file is not a problem to report, even when reading is asked for.
    EXPECT_TRUE(load_user_kernels(lists, folder, true).empty());
    EXPECT_EQ(lists.morphology.size(), 9u);
    EXPECT_EQ(lists.convolution.size(), 25u);
    // Morphology file present, convolution file missing: the list read stays, the other gets its defaults.
    lists.morphology.resize(1);
    ASSERT_TRUE(save_user_kernels(lists, folder).empty());
    std::filesystem::remove(folder / kConvolutionKernelFile);
    UserKernelLists back;
    load_user_kernels(back, folder, true);
    EXPECT_EQ(back.morphology.size(), 1u);
    EXPECT_EQ(back.convolution.size(), 25u);
}

TEST(UserKernelFiles, AWriteThatFailsKeepsTheOldFile) {
    QTemporaryDir dir;
    const auto folder = temp_folder(dir);
    UserKernelLists lists;
    load_user_kernels(lists, folder, false);
    ASSERT_TRUE(save_user_kernels(lists, folder).empty());
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::create_directory(folder / (std::string(kMorphologyKernelFile) + ".new"));
    // Emptied so that the old file, with nine kernels, differs from what the failed save would
    // have written.
    lists.morphology.clear();
    const auto problems = save_user_kernels(lists, folder);
    // Only the morphology file is blocked, so exactly one problem comes back.
    ASSERT_EQ(problems.size(), 1u);
    UserKernelLists back;
    load_user_kernels(back, folder, true);
    EXPECT_EQ(back.morphology.size(), 9u);
}
