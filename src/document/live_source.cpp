/*
 * Supplies a do-nothing live source, so callers can use SourceOrNone() on a null pointer without a
 * branch of their own. Its answers are fixed and it holds no state.
 */
#include "document/live_source.h"

namespace {

// Stands in for a window without a source, so callers need not ask first.
class NoLiveSource final : public LiveSource {
public:
    HVCORE Handle() const override { return nullptr; }
    bool IsFile() const override { return false; }
    void SetDisplaySize(QSize) const override {}
    void Draw(QPainter*, const QRect&, int, int) const override {}
    std::uint64_t FrameCount() const override { return 0; }
    PackedDib GrabFrame(const QRect&, FrameMetadata*) const override { return {}; }
    // The answer is 0, not a negative failure code, so a caller cannot tell from it that nothing
    // plays.
    int Start(QObject*, int) const override { return 0; }
    void Close() const override {}
    int State() const override { return 0; }
    int SetState(int) const override { return 0; }
    // Leaves width and height unwritten; callers must check the result before reading them.
    bool VideoSize(int*, int*) const override { return false; }
    MediaTime Duration() const override { return 0; }
    MediaTime Position() const override { return 0; }
    int SetPosition(MediaTime) const override { return 0; }
    int Speed() const override { return 0; }
    int SetSpeed(int) const override { return 0; }
    int Step() const override { return 0; }
    void FollowFileState() const override {}
    void AttachFrameFeed(VcoreFrameFeed) const override {}
};

} // namespace

const LiveSource& SourceOrNone(const LiveSource* source) {
    // One shared instance, made on first use, serves every caller; a real source's reference lasts
    // only as long as that source.
    static const NoLiveSource none;
    return source ? *source : none;
}
