/*
 * Sorts the registered option pages into a fixed order for each mode and finds a page by its
 * caption key. OrderOptionPages takes the mode's list from PreferencePageCaptions and compares
 * pages by the rank that RankOf gives them. An index from PageIndexOf holds only for the vector it
 * was given, so look it up after sorting.
 */
#include "mainframe/preference_page_order.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kMetadataCaption = "ids_meta";

// Listed captions get even ranks, twice their position, which leaves an odd rank free before each.
// In the astronomy list ids_video has 12 and ids_meta 14, so an unlisted or null caption gets 13.
int RankOf(const char* caption, const std::vector<const char*>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (caption && std::strcmp(order[i], caption) == 0)
            return int(i) * 2;
    // Unknown captions rank just before the metadata page.
    const auto meta = std::find_if(order.begin(), order.end(),
                                   [](const char* c) { return std::strcmp(c, kMetadataCaption) == 0; });
    return int(meta - order.begin()) * 2 - 1;
}

} // namespace

const std::vector<const char*>& PreferencePageCaptions(bool astronomy) {
    static const std::vector<const char*> astro = {"ids_record", "ids_batchrecord", "ids_autocapture",
                                                   "ids_file",   "ids_target",      "ids_grids",
                                                   "ids_video",  "ids_meta",        "ids_misc"};
    static const std::vector<const char*> micro = {"ids_quicksave", "ids_quickrecord", "ids_file",
                                                   "ids_report",    "ids_grids",       "ids_capture",
                                                   "ids_meta",      "ids_misc"};
    return astronomy ? astro : micro;
}

// Kept apart from the page order: ids_report stands last here, so this list cannot serve to sort
// pages.
const std::vector<const char*>& MeasuredPageCaptions(bool astronomy) {
    static const std::vector<const char*> astro = {
        "ids_record", "ids_batchrecord", "ids_autocapture", "ids_file", "ids_grids", "ids_video", "ids_misc"};
    static const std::vector<const char*> micro = {
        "ids_quicksave", "ids_quickrecord", "ids_file", "ids_grids", "ids_capture", "ids_misc", "ids_report"};
    return astronomy ? astro : micro;
}

std::vector<OptionPageRegistration> OrderOptionPages(std::vector<OptionPageRegistration> pages,
                                                     bool astronomy) {
    const std::vector<const char*>& order = PreferencePageCaptions(astronomy);
    // Unlisted captions share one rank, so only a stable sort keeps them in registration order.
    std::stable_sort(pages.begin(), pages.end(), [&](const auto& a, const auto& b) {
        return RankOf(a.captionKey, order) < RankOf(b.captionKey, order);
    });
    return pages;
}

int PageIndexOf(const std::vector<OptionPageRegistration>& pages, const QString& captionKey) {
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].captionKey && captionKey == QLatin1String(pages[i].captionKey))
            return int(i);
    // Also the index of the first page, so a caller cannot tell a miss from a match there.
    return 0;
}
