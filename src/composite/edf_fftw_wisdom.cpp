#include "composite/edf_fftw_wisdom.h"

#include "composite/edf_fftw.h"

#include <fftw3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// A few dozen frame sizes take some hundred kilobytes; a larger file is no file of ours.
constexpr std::uintmax_t kMaxWisdomBytes = 4u << 20;

// The planner's choices as a set of lines. FFTW writes them in the order of its hash table, which
// differs between runs that hold the same choices.
using WisdomLines = std::set<std::string>;

struct WisdomFile {
    std::mutex lock;
    std::filesystem::path path;
    bool read = false;
    WisdomLines written; // what the file held when last read or written
};

// Whether the planner may hold choices the file does not: a plan the kept choices did not answer,
// or choices held before the file was read (set with the file, cleared when it is read into an empty
// planner or written). Read and set under the planner lock.
bool g_unwrittenChoices = true;

WisdomFile& TheWisdomFile() {
    static WisdomFile file;
    return file;
}

// The planner's choices as FFTW writes them; the caller holds the planner lock.
std::string ExportedWisdomLocked() {
    std::string text;
    fftwf_export_wisdom([](char c, void* out) { static_cast<std::string*>(out)->push_back(c); }, &text);
    return text;
}

// Reads the text from `at` on, one expected piece after the other.
class WisdomReader {
public:
    explicit WisdomReader(std::string_view text) : text_(text) {}
    bool Literal(std::string_view piece) {
        if (text_.substr(at_, piece.size()) != piece)
            return false;
        at_ += piece.size();
        return true;
    }
    // Between `fewest` and `most` characters that `belongs` takes.
    template <typename Test> bool Run(std::size_t fewest, std::size_t most, Test belongs) {
        std::size_t n = 0;
        while (at_ + n < text_.size() && n < most && belongs(text_[at_ + n]))
            ++n;
        at_ += n;
        return n >= fewest && (at_ == text_.size() || !belongs(text_[at_]));
    }
    bool Hex(std::size_t most) {
        return Literal("#x") &&
               Run(1, most, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    }
    bool AtEnd() const { return at_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// One choice as FFTW writes it: solver name, registration number, the two flag words (FFTW keeps
// 20 bits of each, and asserts, ending the program, on a wider value), no time limit, the
// problem's MD5 signature.
bool ReadChoice(WisdomReader& in) {
    const auto nameCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return in.Literal("  (") && in.Run(1, 64, nameCharacter) && in.Literal(" ") && in.Run(1, 4, digit) &&
           in.Literal(" ") && in.Hex(5) && in.Literal(" ") && in.Hex(5) && in.Literal(" #x0 ") && in.Hex(8) &&
           in.Literal(" ") && in.Hex(8) && in.Literal(" ") && in.Hex(8) && in.Literal(" ") && in.Hex(8) &&
           in.Literal(")\n");
}

// Whether the text is choices as this planner writes them, under its own first line (FFTW's version
// and the signature of its solvers). FFTW's reader trusts what it reads: damage it does not expect
// can end the program in an assertion.
bool IsWisdomOfThisPlanner(std::string_view text, std::string_view firstLine) {
    WisdomReader in(text);
    if (!in.Literal(firstLine))
        return false;
    while (!in.Literal(")\n"))
        if (!ReadChoice(in))
            return false;
    return in.AtEnd();
}

WisdomLines LinesOf(const std::string& text) {
    WisdomLines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxWisdomBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Through a file of its own and a rename: another instance of the program reading the file at the
// same time sees the old text or the new one, never part of one.
bool ReplaceFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace

void edf_set_fftw_wisdom_file(const std::filesystem::path& path) {
    WisdomFile& file = TheWisdomFile();
    std::lock_guard lock(file.lock);
    file.path = path;
    file.read = false;
    file.written.clear();
    std::lock_guard planner(edf_fftw_planner_mutex());
    g_unwrittenChoices = true;
}

bool EdfKeepsFftwWisdom() {
    WisdomFile& file = TheWisdomFile();
    std::lock_guard lock(file.lock);
    return !file.path.empty();
}

namespace {

// The import under the planner lock; `heldNone` tells whether the planner held no choices before.
bool ImportLocked(std::string_view text, bool& heldNone) {
    const std::string terminated(text);
    const std::string own = ExportedWisdomLocked();
    const std::string_view firstLine = std::string_view(own).substr(0, own.find('\n') + 1);
    heldNone = own.size() == firstLine.size() + 2; // the first line and the closing ")\n"
    if (IsWisdomOfThisPlanner(text, firstLine) && fftwf_import_wisdom_from_string(terminated.c_str()) != 0)
        return true;
    // Entries read before the damage would stay: none of a damaged text is kept.
    fftwf_forget_wisdom();
    g_unwrittenChoices = true;
    return false;
}

} // namespace

bool EdfImportFftwWisdom(std::string_view text) {
    std::lock_guard lock(edf_fftw_planner_mutex());
    bool heldNone = false;
    return ImportLocked(text, heldNone);
}

fftwf_plan EdfPlanFromKeptChoices(unsigned flags, const std::function<fftwf_plan(unsigned)>& plan) {
    if (fftwf_plan kept = plan(flags | FFTW_WISDOM_ONLY))
        return kept;
    g_unwrittenChoices = true;
    return plan(flags);
}

void EdfReadFftwWisdom() {
    WisdomFile& file = TheWisdomFile();
    std::lock_guard lock(file.lock);
    if (file.path.empty() || file.read)
        return;
    file.read = true;
    // The file's own lines are what it holds: writing the planner's choices out again to learn them
    // cost a fifth as much as the import itself, on every job's start.
    const std::string text = ReadWholeFile(file.path);
    if (text.empty())
        return;
    std::lock_guard planner(edf_fftw_planner_mutex());
    bool heldNone = false;
    if (!ImportLocked(text, heldNone))
        return;
    file.written = LinesOf(text);
    // FFTW writes back what it read: an empty planner now holds what the file does.
    if (heldNone)
        g_unwrittenChoices = false;
}

void EdfWriteFftwWisdom() {
    WisdomFile& file = TheWisdomFile();
    std::lock_guard lock(file.lock);
    if (file.path.empty())
        return;
    std::string text;
    {
        std::lock_guard planner(edf_fftw_planner_mutex());
        if (!g_unwrittenChoices)
            return;
        text = ExportedWisdomLocked();
        // Choices planned after this export mark themselves again.
        g_unwrittenChoices = false;
    }
    WisdomLines lines = LinesOf(text);
    if (std::includes(file.written.begin(), file.written.end(), lines.begin(), lines.end()) ||
        text.size() > kMaxWisdomBytes)
        return;
    if (ReplaceFile(file.path, text)) {
        file.written = std::move(lines);
        return;
    }
    std::lock_guard planner(edf_fftw_planner_mutex());
    g_unwrittenChoices = true;
}
