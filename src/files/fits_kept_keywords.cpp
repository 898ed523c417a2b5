/*
 * Carries the descriptive header cards of one FITS file over to the next one written from the same
 * picture. Reading drops only the cards classed Never and records the image's size, row order and
 * value state beside the rest; which of those still hold is settled at writing, when each name is
 * classified again. The write step has to follow the writer's own keywords, because it searches
 * the new header to decide between adding, replacing and skipping a card. cfitsio works on the
 * current header unit, so both steps need the file positioned on the image.
 */
#include "files/fits_kept_keywords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

bool IsDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name without an alternate world-coordinate letter (CRPIX1A, WCSNAMEB): a trailing upper-case
// letter after a digit or on one of the names that take one.
std::string_view WithoutAlternate(std::string_view name) {
    // CRPIX1A becomes CRPIX1 and CD1_2B becomes CD1_2, but WCSNAMEB comes back unchanged because
    // no digit precedes its last letter; ClassifyFitsKeyword tests such names itself.
    if (name.size() >= 2 && name.back() >= 'A' && name.back() <= 'Z' &&
        std::isdigit(static_cast<unsigned char>(name[name.size() - 2])))
        return name.substr(0, name.size() - 1);
    return name;
}

// PREFIX followed by an axis number.
bool IsNumbered(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           IsDigits(name.substr(prefix.size()));
}

// PREFIX followed by i_j (CD1_2, PC2_1, PV2_3, A_2_0).
bool IsMatrixElement(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view rest = name.substr(prefix.size());
    // The split is at the first underscore after the prefix, and both sides must be plain digits:
    // A_2_0 with prefix A_ leaves 2_0 and matches, while A_ORDER has no second underscore and does
    // not.
    const auto bar = rest.find('_');
    return bar != std::string_view::npos && IsDigits(rest.substr(0, bar)) && IsDigits(rest.substr(bar + 1));
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsCommentary(std::string_view name) {
    return name.empty() || name == "COMMENT" || name == "HISTORY";
}

// The keyword of a header record ("" for a blank-keyword commentary record).
std::string KeywordOf(const std::string& card) {
    char name[FLEN_KEYWORD] = {};
    int length = 0, status = 0;
    // A card whose name cannot be read yields the same empty string as a blank keyword, so it is
    // classed and written as commentary.
    if (fits_get_keyname(const_cast<char*>(card.c_str()), name, &length, &status) != 0)
        return {};
    std::string out(name, std::size_t(length));
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Trimmed(std::string card) {
    while (!card.empty() && card.back() == ' ')
        card.pop_back();
    return card;
}

bool HeaderHasCard(fitsfile* f, const std::string& card) {
    int count = 0, more = 0, status = 0;
    if (fits_get_hdrspace(f, &count, &more, &status) != 0)
        return false;
    // Kept cards were stored without trailing blanks, so both sides are trimmed before comparing.
    // A header that cannot be read counts as not having the card.
    const std::string wanted = Trimmed(card);
    for (int i = 1; i <= count; ++i) {
        char record[FLEN_CARD] = {};
        if (fits_read_record(f, i, record, &status) != 0)
            return false;
        if (Trimmed(record) == wanted)
            return true;
    }
    return false;
}

bool HeaderHasKeyword(fitsfile* f, const std::string& name) {
    char record[FLEN_CARD] = {};
    // A status of its own, since a missing keyword is an ordinary answer here; reported through
    // the writer's status it would make the cfitsio calls that follow do nothing.
    int status = 0;
    return fits_read_card(f, const_cast<char*>(name.c_str()), record, &status) == 0;
}

} // namespace

FitsKeywordUse ClassifyFitsKeyword(std::string_view name) {
    if (IsOneOf(name, {"SIMPLE", "BITPIX", "NAXIS", "EXTEND", "BZERO", "BSCALE", "BLANK", "PCOUNT", "GCOUNT",
                       "XTENSION", "EXTNAME", "EXTVER", "EXTLEVEL", "GROUPS", "END", "CONTINUE", "TFIELDS",
                       "THEAP", "CHECKSUM", "DATASUM", "DATAMIN", "DATAMAX",
                       // how the samples are laid out in the file read; the writer says it for its own
                       "ROWORDER", "COLORTYP", "BAYERPAT", "XBAYROFF", "YBAYROFF", "BITDEPTH",
                       // tile compression
                       "ZIMAGE", "ZSIMPLE", "ZTENSION", "ZEXTEND", "ZBLOCKED", "ZPCOUNT", "ZGCOUNT",
                       "ZHECKSUM", "ZDATASUM", "ZBITPIX", "ZNAXIS", "ZCMPTYPE", "ZMASKCMP", "ZQUANTIZ",
                       "ZDITHER0", "ZBLANK", "ZSCALE", "ZZERO", "ZTHEAP"}))
        return FitsKeywordUse::Never;
    for (const std::string_view prefix : {"NAXIS", "ZNAXIS", "ZTILE", "ZNAME", "ZVAL", "TTYPE", "TFORM",
                                          "TUNIT", "TNULL", "TSCAL", "TZERO", "TDISP", "TDIM"})
        if (IsNumbered(name, prefix))
            return FitsKeywordUse::Never;
    if (name == "BUNIT")
        return FitsKeywordUse::SampleValues;
    const std::string_view base = WithoutAlternate(name);
    // The last group takes its alternate letter straight after a non-digit, so an eight-character
    // name is compared by its first seven: LATPOLEA gives LATPOLE.
    if (IsOneOf(name, {"IMAGEW", "IMAGEH", "XORGSUBF", "YORGSUBF", "DATASEC", "TRIMSEC", "BIASSEC", "CCDSEC",
                       "DETSEC", "A_ORDER", "B_ORDER", "AP_ORDER", "BP_ORDER", "A_DMAX", "B_DMAX"}) ||
        IsOneOf(base, {"WCSAXES", "WCSNAME", "LONPOLE", "LATPOLE"}) ||
        (name.size() == 8 && IsOneOf(name.substr(0, 7), {"WCSAXES", "WCSNAME", "LONPOLE", "LATPOLE"})))
        return FitsKeywordUse::PixelGrid;
    for (const std::string_view prefix :
         {"CRPIX", "CRVAL", "CDELT", "CTYPE", "CUNIT", "CROTA", "CRDER", "CSYER"})
        if (IsNumbered(base, prefix))
            return FitsKeywordUse::PixelGrid;
    for (const std::string_view prefix : {"CD", "PC", "PV", "PS"})
        if (IsMatrixElement(base, prefix))
            return FitsKeywordUse::PixelGrid;
    for (const std::string_view prefix : {"A_", "B_", "AP_", "BP_"})
        if (IsMatrixElement(name, prefix))
            return FitsKeywordUse::PixelGrid;
    return FitsKeywordUse::Kept;
}

FitsKeptKeywords ReadKeptFitsKeywords(fitsfile* f, int width, int height, bool bottomUp,
                                      bool valuesAsStored) {
    FitsKeptKeywords kept;
    kept.width = width;
    kept.height = height;
    kept.bottomUp = bottomUp;
    kept.valuesAsStored = valuesAsStored;
    int count = 0, more = 0, status = 0;
    if (fits_get_hdrspace(f, &count, &more, &status) != 0)
        return kept;
    // A CONTINUE record belongs to the keyword before it: it goes or stays with it.
    bool keepingLast = false;
    for (int i = 1; i <= count; ++i) {
        char record[FLEN_CARD] = {};
        if (fits_read_record(f, i, record, &status) != 0)
            break;
        const std::string card = Trimmed(record);
        const std::string name = KeywordOf(card);
        if (name == "CONTINUE") {
            if (keepingLast)
                kept.cards.push_back(card);
            continue;
        }
        // Grid-bound and sample-value cards are stored as well, because whether they hold depends
        // on the picture as it is later written.
        keepingLast = ClassifyFitsKeyword(name) != FitsKeywordUse::Never;
        if (keepingLast)
            kept.cards.push_back(card);
    }
    return kept;
}

void WriteKeptFitsKeywords(fitsfile* f, const FitsKeptWrite& write, int width, int height, bool bottomUp,
                           bool valuesAsStored, int* status) {
    if (!write.kept || *status != 0)
        return;
    const FitsKeptKeywords& kept = *write.kept;
    // A changed size or row order moves pixels away from the coordinates the cards give, so one
    // mismatch drops the whole PixelGrid class.
    const bool gridHolds =
        write.pictureUnchanged && width == kept.width && height == kept.height && bottomUp == kept.bottomUp;
    const bool valuesHold = write.pictureUnchanged && kept.valuesAsStored && valuesAsStored;
    for (std::size_t i = 0; i < kept.cards.size();) {
        // One keyword with its CONTINUE records.
        std::size_t end = i + 1;
        while (end < kept.cards.size() && KeywordOf(kept.cards[end]) == "CONTINUE")
            ++end;
        const std::string name = KeywordOf(kept.cards[i]);
        const FitsKeywordUse use = ClassifyFitsKeyword(name);
        // From here to the end of the loop body this flag hides the parameter of the same name;
        // what is needed from the parameter was taken into gridHolds and valuesHold beforehand.
        bool write = use == FitsKeywordUse::Kept || (use == FitsKeywordUse::PixelGrid && gridHolds) ||
                     (use == FitsKeywordUse::SampleValues && valuesHold);
        if (write && IsCommentary(name)) {
            // The search covers cards added earlier in this loop too, so two identical HISTORY
            // lines in the source end up as one.
            write = !HeaderHasCard(f, kept.cards[i]);
        } else if (write && HeaderHasKeyword(f, name)) {
            // Apart from these four, the entry already there is deleted before the kept one is
            // written; when the kept cards repeat a keyword, the last one stands.
            if (IsOneOf(name, {"DATE", "CREATOR", "PROGRAM", "SWCREATE"}))
                write = false;
            else
                fits_delete_key(f, const_cast<char*>(name.c_str()), status);
        }
        for (std::size_t c = i; write && c < end; ++c)
            fits_write_record(f, kept.cards[c].c_str(), status);
        i = end;
    }
}
