/*
 * Binds plane ids to a limited set of aligned buffers and runs the in-place Fourier filtering that
 * works on those planes. SizePlanes comes first: it picks the padded size, makes the FFT plans for
 * a depth stack and empties the table; after it, steps bracket their use of a plane with
 * AcquirePlane and a release. A filter run goes load, ForwardFft, ApplyMask, InverseFft, write
 * back. spectralState_ records how far it has come: 1 is depth values, 2 their spectrum, 3 colour
 * values, 4 their spectrum. The steps after the load return without effect when the state does not
 * fit.
 */
#include "composite/edf_engine.h"
#include "composite/edf_fftw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The FFTW planner works on global state, so making and destroying plans must be serialised across
// engines; executing a finished plan needs no lock.
std::mutex& edf_fftw_planner_mutex() {
    static std::mutex m;
    return m;
}

// Returns the smallest multiple of 4 that is at least n + 4 and whose odd part is in the table.
// For n = 100, 104 fails (odd part 13) and 108 = 4 * 27 is taken; 1000 gives 1024. 0 means no size
// was found.
int ChooseFftSize(int n) {
    static constexpr int kOddParts[] = {1, 3, 5, 7, 9, 15, 21, 25, 27};
    // Keeps b above zero: with b = 0 the halving loop below would never end.
    if (n < 0)
        return 0;
    for (int b = n + 4; b < n + 2004; ++b) {
        if (b % 4 != 0)
            continue;
        int odd = b;
        while (odd % 2 == 0)
            odd /= 2;
        if (std::find(std::begin(kOddParts), std::end(kOddParts), odd) != std::end(kOddParts))
            return b;
    }
    return 0;
}

namespace {
// A multiple of kBlockAlign, so the cells starting this far into a block are aligned like the
// block itself.
constexpr std::size_t kBlockLead = 4096;
constexpr std::size_t kBlockAlign = 64;

std::uint8_t* AllocateBlock(std::size_t bytes) {
    // aligned_alloc expects a size that is a multiple of the alignment: 100 bytes become 128.
    const std::size_t rounded = (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
    return static_cast<std::uint8_t*>(std::aligned_alloc(kBlockAlign, rounded));
}
} // namespace

void EdfEngine::AlignedFree::operator()(std::uint8_t* p) const {
    std::free(p);
}

// Starts the planes afresh for the current W_, H_ and n_. Pointers handed out by earlier
// acquisitions are dead afterwards. Returns false when no padded size exists, the plans cannot be
// made or the first two planes get no memory.
bool EdfEngine::SizePlanes() {
    PW_ = ChooseFftSize(W_);
    PH_ = ChooseFftSize(H_);
    if (PW_ == 0 || PH_ == 0)
        return false;
    // The 16 spare cells each way leave room for the two extra floats per transposed FFT row and
    // for the pyramid's finest level, which is PW_ + 4 by PH_ + 4.
    planeCells_ = std::size_t(PW_ + 16) * std::size_t(PH_ + 16);
    // The smaller of the two half paddings: 100 padded to 108 and 1000 padded to 1024 give min(4,
    // 12) = 4.
    margin_ = std::min((PH_ - H_) / 2, (PW_ - W_) / 2);

    if (depthStack_) {
        // Planning overwrites its array, so it gets a block of its own. The plans are later run on
        // other planes, which works because those have the same 64-byte alignment and are also
        // transformed in place.
        std::unique_ptr<std::uint8_t, AlignedFree> temp(AllocateBlock(planeCells_ * 4));
        if (!temp || !PrepareFftPlans(PW_, PH_, reinterpret_cast<float*>(temp.get())))
            return false;
    }

    FreePlanes();
    buffers_.clear();
    buffers_.resize(std::size_t(std::min(n_ + 64, int(kPlaneCount))));
    for (PlaneSlot& s : slots_)
        s = PlaneSlot{};

    const std::size_t frameCells = std::size_t(PW_) * PH_;
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    std::uint32_t* result = AcquirePlane(kPlaneResult);
    if (depth == nullptr || result == nullptr)
        return false;
    std::fill(depth, depth + frameCells, kDepthUnknown);
    std::fill(result, result + frameCells, kStateNoValue << 24);
    ReleasePlaneKept(kPlaneDepth);
    ReleasePlaneKept(kPlaneResult);
    return true;
}

// Returns the index of a buffer that no plane is bound to. Memory is allocated until the table is
// used up, then unbound buffers are reused, then a plane is evicted. -1 means that an allocation
// failed or that no plane could be evicted, as when all are held.
int EdfEngine::FindBuffer() {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        PlaneBuffer& b = buffers_[i];
        if (!b.unallocated)
            continue;
        b.block.reset(AllocateBlock(planeCells_ * 4 + kBlockLead));
        if (!b.block)
            return -1;
        b.cells = reinterpret_cast<std::uint32_t*>(b.block.get() + kBlockLead);
        b.unallocated = false;
        b.id = -1;
        return int(i);
    }
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        if (buffers_[i].id < 0)
            return int(i);
    // Evict: unheld scratch planes first, largest age wins, then unheld kept planes.
    for (const bool skipKept : {true, false}) {
        int best = -1;
        std::uint32_t bestAge = 0;
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            // The id is a valid index here, because the loop above has already returned any buffer
            // without a plane.
            const PlaneSlot& s = slots_[buffers_[i].id];
            if (s.hold != 0 || (skipKept && s.kept) || s.age == 0)
                continue;
            // Among kept planes the frame acquired last goes first. If frame 3 and then frame 4
            // were acquired, the next acquisition finds them at 0xFFFFFFFD and 0xFFFFFFFE, so
            // frame 4 is dropped; kept work planes, counting up from 0, come far behind.
            if (best < 0 || s.age > bestAge) {
                best = int(i);
                bestAge = s.age;
            }
        }
        if (best >= 0) {
            PlaneSlot& s = slots_[buffers_[best].id];
            // The old owner must lose its pointer, or its next acquisition would hand out a buffer
            // that now belongs to another plane. Its content is not saved.
            s.buffer = nullptr;
            s.index = -1;
            buffers_[best].id = -1;
            return best;
        }
    }
    return -1;
}

// Takes one hold on the plane and returns its cells. A plane that is already bound keeps its
// buffer and content, and acquiring it cannot fail for lack of memory.
std::uint32_t* EdfEngine::AcquirePlane(int id) {
    if (id < 0 || id >= kPlaneCount || buffers_.empty())
        return nullptr;
    // Ageing comes before the search for a buffer, so bound work planes have an age of at least 1
    // there and are not passed over by its test for age 0. Both directions stop at their limit
    // instead of wrapping.
    for (int i = 0; i < kPlaneCount; ++i) {
        PlaneSlot& s = slots_[i];
        if (s.buffer == nullptr)
            continue;
        if (i < 512) {
            if (s.age != 0)
                --s.age;
        } else if (s.age != 0xFFFFFFFFu) {
            ++s.age;
        }
    }
    PlaneSlot& slot = slots_[id];
    if (slot.buffer == nullptr) {
        const int index = FindBuffer();
        if (index < 0) {
            memoryFailed_ = true;
            return nullptr;
        }
        // A newly bound plane shows whatever the buffer held before, so the caller has to fill it
        // before reading.
        buffers_[index].id = id;
        slot.buffer = buffers_[index].cells;
        slot.index = index;
        slot.hold = 0;
        slot.kept = false;
    }
    ++slot.hold;
    slot.age = id < 512 ? 0xFFFFFFFFu : 0u;
    return slot.buffer;
}

// Holds are counted, so each acquisition needs its own release. The count stops at 0, which makes
// it harmless to release a plane whose acquisition failed.
void EdfEngine::ReleasePlane(int id) {
    if (id >= 0 && id < kPlaneCount && slots_[id].hold > 0)
        --slots_[id].hold;
}

// The mark lasts until the plane is bound to a buffer again. It only delays eviction; it does not
// prevent it.
void EdfEngine::ReleasePlaneKept(int id) {
    if (id < 0 || id >= kPlaneCount)
        return;
    ReleasePlane(id);
    slots_[id].kept = true;
}

// Frees held planes too, so no step may still be using one. The table keeps its length and its
// buffers are allocated again on demand.
void EdfEngine::FreePlanes() {
    for (PlaneBuffer& b : buffers_) {
        b.block.reset();
        b.cells = nullptr;
        b.id = -1;
        b.unallocated = true;
    }
    for (PlaneSlot& s : slots_)
        s = PlaneSlot{};
}

// Plans are reused while the size stays the same. Otherwise the content of buffer is lost, because
// FFTW_MEASURE runs trial transforms on it.
bool EdfEngine::PrepareFftPlans(int pw, int ph, float* buffer) {
    if (forwardPlan_ != nullptr && inversePlan_ != nullptr && planW_ == pw && planH_ == ph)
        return true;
    std::lock_guard lock(edf_fftw_planner_mutex());
    if (forwardPlan_ != nullptr)
        fftwf_destroy_plan(forwardPlan_);
    if (inversePlan_ != nullptr)
        fftwf_destroy_plan(inversePlan_);
    forwardPlan_ = inversePlan_ = nullptr;
    plansReady_ = false;
    // The array is the image transposed: pw rows of ph + 2 floats (in-place padding).
    forwardPlan_ =
        fftwf_plan_dft_r2c_2d(pw, ph, buffer, reinterpret_cast<fftwf_complex*>(buffer), FFTW_ESTIMATE);
    inversePlan_ =
        fftwf_plan_dft_c2r_2d(pw, ph, reinterpret_cast<fftwf_complex*>(buffer), buffer, FFTW_MEASURE);
    if (forwardPlan_ == nullptr || inversePlan_ == nullptr) {
        if (forwardPlan_ != nullptr)
            fftwf_destroy_plan(forwardPlan_);
        if (inversePlan_ != nullptr)
            fftwf_destroy_plan(inversePlan_);
        // Both plans exist or neither does, so the reuse test above cannot pass after a failure.
        forwardPlan_ = inversePlan_ = nullptr;
        return false;
    }
    planW_ = pw;
    planH_ = ph;
    plansReady_ = true;
    return true;
}

void EdfEngine::LoadDepthForFft() {
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    float* a = reinterpret_cast<float*>(AcquirePlane(kPlaneFftRed));
    if (depth != nullptr && a != nullptr) {
        const int stride = PH_ + 2;
        // Only the low 16 bits are the depth; the flags above them must not enter the transform.
        // The copy transposes: with PH_ = 108 the stride is 110 and pixel x = 2, y = 5 lands at
        // 225.
        for (int y = 0; y < PH_; ++y)
            for (int x = 0; x < PW_; ++x)
                a[std::size_t(x) * stride + y] = float(depth[std::size_t(y) * PW_ + x] & 0xFFFF);
        spectralState_ = 1;
    }
    ReleasePlaneKept(kPlaneFftRed);
    ReleasePlaneKept(kPlaneDepth);
}

void EdfEngine::LoadColourForFft(int frame) {
    const std::uint32_t* cells = AcquirePlane(frame);
    float* arr[3] = {reinterpret_cast<float*>(AcquirePlane(kPlaneFftRed)),
                     reinterpret_cast<float*>(AcquirePlane(kPlaneFftGreen)),
                     reinterpret_cast<float*>(AcquirePlane(kPlaneFftBlue))};
    if (cells != nullptr && arr[0] != nullptr && arr[1] != nullptr && arr[2] != nullptr) {
        const int stride = PH_ + 2;
        for (int y = 0; y < PH_; ++y)
            for (int x = 0; x < PW_; ++x) {
                const std::uint32_t v = cells[std::size_t(y) * PW_ + x];
                const std::size_t e = std::size_t(x) * stride + y;
                arr[0][e] = float((v >> 16) & 0xFF);
                arr[1][e] = float((v >> 8) & 0xFF);
                arr[2][e] = float(v & 0xFF);
            }
        spectralState_ = 3;
    }
    for (int id = kPlaneFftRed; id <= kPlaneFftBlue; ++id)
        ReleasePlaneKept(id);
    ReleasePlaneKept(frame);
}

void EdfEngine::ForwardFft() {
    if (!plansReady_ || (spectralState_ != 1 && spectralState_ != 3))
        return;
    const int arrays = spectralState_ == 1 ? 1 : 3;
    for (int i = 0; i < arrays; ++i) {
        float* a = reinterpret_cast<float*>(AcquirePlane(kPlaneFftRed + i));
        if (a != nullptr)
            fftwf_execute_dft_r2c(forwardPlan_, a, reinterpret_cast<fftwf_complex*>(a));
        ReleasePlaneKept(kPlaneFftRed + i);
    }
    spectralState_ += 1;
}

void EdfEngine::InverseFft() {
    if (!plansReady_ || (spectralState_ != 2 && spectralState_ != 4))
        return;
    const int arrays = spectralState_ == 2 ? 1 : 3;
    for (int i = 0; i < arrays; ++i) {
        float* a = reinterpret_cast<float*>(AcquirePlane(kPlaneFftRed + i));
        if (a != nullptr)
            fftwf_execute_dft_c2r(inversePlan_, reinterpret_cast<fftwf_complex*>(a), a);
        ReleasePlaneKept(kPlaneFftRed + i);
    }
    spectralState_ -= 1;
}

namespace {
// Fills the mask rows i and PW - 1 - i; rows filled later overwrite earlier ones.
template <typename ValueOf> void FillMask(float* mask, int pw, int ph, ValueOf valueOf) {
    // A real transform stores ph / 2 + 1 complex values per row, and the mask has the same layout,
    // so one index serves both.
    const int cols = ph / 2 + 1;
    const float root2 = float(std::sqrt(2.0));
    for (int i = 0; i <= pw / 2; ++i) {
        // e and o are 1 at index 0 and 0 at the middle, so u is 1 at the zero frequency and falls
        // to 0 at the highest one.
        const float e = 1.0f - float(i) * (2.0f / float(pw));
        for (int j = 0; j <= ph / 2; ++j) {
            const float o = 1.0f - float(j) * (2.0f / float(ph));
            const float u = std::sqrt(o * o + e * e) / root2;
            const float v = valueOf(u);
            mask[std::size_t(i) * cols + j] = v;
            mask[std::size_t(pw - 1 - i) * cols + j] = v;
        }
    }
}
} // namespace

// Passes low frequencies: the gain is 1 down to u = 1 - start and then falls along a quarter sine
// to 0 over a width of cut. With start 0.1 and cut 0.5, u = 0.65 gives w = 0.25 and a gain of
// about 0.29.
void EdfEngine::MakeLowpassMask(float cut, float start) {
    float* mask = reinterpret_cast<float*>(AcquirePlane(kPlaneMask));
    if (mask == nullptr)
        return;
    FillMask(mask, PW_, PH_, [cut, start](float u) {
        const float w = std::clamp(1.0f - start - u, 0.0f, 1.0f);
        if (w > cut)
            return 0.0f;
        const float v = 1.0f - std::sin(w / cut * 1.570795f);
        return v < 0.0f ? 0.0f : v;
    });
    maskReady_ = true;
    ReleasePlaneKept(kPlaneMask);
}

// The opposite of the lowpass: the gain is 1 up to u = start, where the high frequencies lie, and
// falls to 0 at u = start + width.
void EdfEngine::MakeHighBoostMask(float start, float width) {
    float* mask = reinterpret_cast<float*>(AcquirePlane(kPlaneMask));
    if (mask == nullptr)
        return;
    FillMask(mask, PW_, PH_, [start, width](float u) {
        const float w = std::clamp(u - start, 0.0f, 1.0f);
        if (w > width)
            return 0.0f;
        const float v = 1.0f + std::sin(w / width * 1.570795f - 3.14159f);
        return v < 0.0f ? 0.0f : v;
    });
    maskReady_ = true;
    ReleasePlaneKept(kPlaneMask);
}

void EdfEngine::ApplyMask() {
    if (!maskReady_ || (spectralState_ != 2 && spectralState_ != 4))
        return;
    const float* mask = reinterpret_cast<const float*>(AcquirePlane(kPlaneMask));
    if (mask == nullptr)
        return;
    // Scales the mask so that the zero frequency, and with it the mean of the image, is unchanged.
    // A mask that blocks it has no usable value to divide by and is applied as it is.
    const float f = mask[0] > 0.0009765625f ? 1.0f / mask[0] : 1.0f;
    const std::size_t count = std::size_t(PW_) * (PH_ / 2 + 1);
    const int arrays = spectralState_ == 2 ? 1 : 3;
    for (int i = 0; i < arrays; ++i) {
        float* a = reinterpret_cast<float*>(AcquirePlane(kPlaneFftRed + i));
        if (a != nullptr)
            for (std::size_t k = 0; k < count; ++k) {
                const float g = f * mask[k];
                a[2 * k] *= g;
                a[2 * k + 1] *= g;
            }
        ReleasePlaneKept(kPlaneFftRed + i);
    }
    ReleasePlaneKept(kPlaneMask);
}

void EdfEngine::FftToDepthMap() {
    if (spectralState_ != 1)
        return;
    const float* a = reinterpret_cast<const float*>(AcquirePlane(kPlaneFftRed));
    std::uint32_t* depth = AcquirePlane(kPlaneDepth);
    if (a != nullptr && depth != nullptr) {
        // FFTW does not normalise: forward and inverse together multiply by the number of cells,
        // which is divided out here.
        const float x = 1.0f / (float(PW_) * float(PH_));
        const std::int64_t maxValue = std::int64_t(loaded_) * 255;
        const int stride = PH_ + 2;
        for (int yy = 0; yy < PH_; ++yy)
            for (int xx = 0; xx < PW_; ++xx) {
                const double v = double(x) * double(a[std::size_t(xx) * stride + yy]);
                const std::int64_t d = std::clamp<std::int64_t>(std::int64_t(v), 0, maxValue);
                depth[std::size_t(yy) * PW_ + xx] = std::uint32_t(d) | kDepthValid;
            }
    }
    ReleasePlaneKept(kPlaneFftRed);
    ReleasePlaneKept(kPlaneDepth);
}

void EdfEngine::FftToColour() {
    if (spectralState_ != 3)
        return;
    const float* arr[3] = {reinterpret_cast<const float*>(AcquirePlane(kPlaneFftRed)),
                           reinterpret_cast<const float*>(AcquirePlane(kPlaneFftGreen)),
                           reinterpret_cast<const float*>(AcquirePlane(kPlaneFftBlue))};
    std::uint32_t* out = AcquirePlane(kPlaneResult);
    if (out != nullptr && arr[0] != nullptr && arr[1] != nullptr && arr[2] != nullptr) {
        const float x = 1.0f / (float(PW_) * float(PH_));
        const int stride = PH_ + 2;
        auto byteOf = [x](float v) {
            return std::uint32_t(std::clamp<std::int64_t>(std::int64_t(double(x) * double(v) + 0.5), 0, 255));
        };
        for (int yy = 0; yy < PH_; ++yy)
            for (int xx = 0; xx < PW_; ++xx) {
                const std::size_t e = std::size_t(xx) * stride + yy;
                std::uint32_t& cell = out[std::size_t(yy) * PW_ + xx];
                // The top byte holds the cell's state and stays as it was; only the colour is
                // replaced.
                cell = (cell & 0xFF000000u) | (byteOf(arr[0][e]) << 16) | (byteOf(arr[1][e]) << 8) |
                       byteOf(arr[2][e]);
            }
    }
    for (int id = kPlaneFftRed; id <= kPlaneFftBlue; ++id)
        ReleasePlaneKept(id);
    ReleasePlaneKept(kPlaneResult);
}
