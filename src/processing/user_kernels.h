#pragma once
// The user's two kernel lists ("morkernel.dat": morphology, "conkernel.dat": convolution) in the
// per-user data folder: binary format, reader (with the older untagged form), writer and defaults.

#include "processing/kernel.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct UserKernelLists {
    std::vector<KERNAL> morphology;
    std::vector<KERNAL> convolution;
};

// A problem with one of the two files, for the caller to show.
struct KernelFileProblem {
    std::filesystem::path file;
    std::string message;
};

inline constexpr const char* kMorphologyKernelFile = "morkernel.dat";
inline constexpr const char* kConvolutionKernelFile = "conkernel.dat";

// Largest kernel file read: far above any list a user builds by hand.
inline constexpr std::size_t kMaxKernelFileBytes = 16u << 20;

// One list in the file format (always the current, tagged form).
std::vector<std::uint8_t> encode_kernel_list(const std::vector<KERNAL>& list);
// A list from the bytes of a file, current or legacy form; none with a reason when the bytes are
// damaged (a short or overlong file, a count or size out of range, a tap outside its box).
std::optional<std::vector<KERNAL>> decode_kernel_list(std::span<const std::uint8_t> bytes, std::string* why);

void append_default_morphology_kernels(std::vector<KERNAL>& list);
void append_default_convolution_kernels(std::vector<KERNAL>& list);

// Writes both files anew into the folder (created when missing); returns the files that failed.
std::vector<KernelFileProblem> save_user_kernels(const UserKernelLists& lists,
                                                 const std::filesystem::path& folder);
// Fills the two (empty) lists from the files, or with the defaults: before the files were first
// written (firstOpenDone false), when a file is missing, or for a list whose file is damaged.
// Returns the damaged files.
std::vector<KernelFileProblem> load_user_kernels(UserKernelLists& lists, const std::filesystem::path& folder,
                                                 bool firstOpenDone);

// The kernel of a list with exactly this name (the whole name, not a prefix), or none.
const KERNAL* find_kernel(const std::vector<KERNAL>& list, std::u16string_view name);
