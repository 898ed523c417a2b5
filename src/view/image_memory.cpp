#include "view/image_memory.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include <unistd.h>

ImageMemoryVerdict ImageMemoryWarnings::Check(const ImageMemoryState& state, std::uint64_t pictureBytes) {
    const std::uint64_t after = state.inUse + 2 * pictureBytes; // the picture and its display copy
    const std::uint64_t installed = state.installedMiB << 20;
    if (installed != 0 && after > installed / 100 * kImageMemoryShareOfInstalledPercent)
        return ImageMemoryVerdict::PastInstalledMemory;
    if (state.budget == 0 || after <= state.budget) {
        budgetTold_ = false; // below again: the next crossing is told
        return ImageMemoryVerdict::Fine;
    }
    if (budgetTold_)
        return ImageMemoryVerdict::Fine;
    budgetTold_ = true;
    return ImageMemoryVerdict::PastDisplayBudget;
}

ImageMemoryWarnings& SnapshotMemoryWarnings() {
    static ImageMemoryWarnings warnings;
    return warnings;
}

std::uint64_t ParseResidentBytes(std::string_view text, std::uint64_t pageBytes) {
    // "size resident shared text lib data dt", in pages.
    const auto skipBlanks = [&text] {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
    };
    std::uint64_t fields[2] = {};
    for (std::uint64_t& field : fields) {
        skipBlanks();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), field);
        if (error != std::errc() || end == text.data())
            return 0;
        text.remove_prefix(std::size_t(end - text.data()));
    }
    return fields[1] * pageBytes;
}

std::uint64_t ResidentMemoryBytes(const std::string& statmPath) {
    std::ifstream in(statmPath);
    if (!in)
        return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long page = ::sysconf(_SC_PAGE_SIZE);
    return page > 0 ? ParseResidentBytes(text, std::uint64_t(page)) : 0;
}

std::uint64_t ImageMemoryInUse() {
    // The picture blocks are part of the resident memory once written; the larger of the two is the
    // better count when the pages of a fresh block are not all touched yet.
    return std::max(ResidentMemoryBytes(), PackedDibBytesInUse());
}
