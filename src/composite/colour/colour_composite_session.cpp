/*
 * Holds the channels, global adjustments and picture of a colour composite, and recomposes after
 * edits. Opening turns qualifying sources into waiting channels over a black picture; listing a
 * channel makes it contribute. Channels are addressed by their position in the vector, so a
 * reorder changes what an index refers to. The edits change only channel or global state, and
 * Compose rebuilds the whole picture from it, so no edit has to undo earlier pixels.
 */
#include "composite/colour/colour_composite_session.h"

#include "composite/colour/colour_best_fit.h"

#include <cstring>

namespace {

QString NameAfterLastSeparator(const QString& name) {
    // Without a separator both searches give -1, so the cut starts at 0 and the whole name stays.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

} // namespace

// Name, image and calibration are left alone, so the channel can be listed again.
void ResetChannel(CompositeChannel& channel, bool keepOffsets) {
    channel.levels = {};
    channel.listed = false;
    channel.dye = kWhiteDye;
    channel.background = false;
    channel.visible = true;
    if (!keepOffsets)
        channel.offsetX = channel.offsetY = 0;
}

ColourCompositeSession::OpenResult ColourCompositeSession::Open(const std::vector<CompositeSource>& sources) {
    Close();
    globals_ = {};
    int width = 0;
    int height = 0;
    for (const CompositeSource& source : sources) {
        if (source.name.isEmpty() || !source.image || !QualifiesForColourComposite(*source.image))
            continue;
        // The first source accepted fixes the size; later ones of another size are skipped, so
        // source order decides which images get in.
        if (channels_.empty()) {
            width = source.image->width();
            height = source.image->height();
        } else if (source.image->width() != width || source.image->height() != height) {
            continue;
        }
        CompositeChannel channel;
        channel.name = NameAfterLastSeparator(source.name).left(259);
        channel.image = source.image;
        channel.calibration = source.calibration;
        channels_.push_back(std::move(channel));
    }
    if (channels_.empty())
        return OpenResult::NoChannels;
    composite_ = CreateCompositeImage(width, height);
    if (composite_.empty()) {
        channels_.clear();
        return OpenResult::NoMemory;
    }
    // No Compose is needed: nothing is listed yet and the new picture is already black.
    return OpenResult::Opened;
}

std::vector<int> ColourCompositeSession::ListedChannels() const {
    std::vector<int> out;
    for (int i = 0; i < int(channels_.size()); ++i)
        if (channels_[i].listed)
            out.push_back(i);
    return out;
}

std::vector<int> ColourCompositeSession::WaitingChannels() const {
    std::vector<int> out;
    for (int i = 0; i < int(channels_.size()); ++i)
        if (!channels_[i].listed)
            out.push_back(i);
    return out;
}

bool ColourCompositeSession::HasBackgroundChannel() const {
    for (const CompositeChannel& c : channels_)
        if (c.listed && c.background)
            return true;
    return false;
}

// Listing starts from neutral levels and zero offsets, even for a channel that was already listed.
// The index is checked by at(), which throws before anything changes.
void ColourCompositeSession::List(int channel, COLORREF dye, bool background) {
    CompositeChannel& c = channels_.at(std::size_t(channel));
    ResetChannel(c, false);
    c.background = background;
    c.dye = background ? kWhiteDye : dye;
    c.listed = true;
    Compose();
}

// Offsets survive here, but List clears them when the channel returns.
void ColourCompositeSession::Unlist(int channel) {
    ResetChannel(channels_.at(std::size_t(channel)), true);
    Compose();
}

// An index out of range changes nothing, though the picture is still composed.
void ColourCompositeSession::Move(CompositeTarget target, int channel, int dx, int dy) {
    if (target == CompositeTarget::All) {
        globals_.offsetX += dx;
        globals_.offsetY += dy;
    } else if (channel >= 0 && channel < int(channels_.size())) {
        channels_[channel].offsetX += dx;
        channels_[channel].offsetY += dy;
    }
    Compose();
}

void ColourCompositeSession::ResetOffsets(CompositeTarget target, int channel) {
    if (target == CompositeTarget::All)
        globals_.offsetX = globals_.offsetY = 0;
    else if (channel >= 0 && channel < int(channels_.size()))
        channels_[channel].offsetX = channels_[channel].offsetY = 0;
    Compose();
}

void ColourCompositeSession::SetLevels(CompositeTarget target, int channel, const ChannelLevels& levels) {
    if (target == CompositeTarget::All)
        globals_.levels = levels;
    else if (channel >= 0 && channel < int(channels_.size()))
        channels_[channel].levels = levels;
    Compose();
}

ChannelLevels ColourCompositeSession::Levels(CompositeTarget target, int channel) const {
    if (target == CompositeTarget::All)
        return globals_.levels;
    if (channel >= 0 && channel < int(channels_.size()))
        return channels_[channel].levels;
    return {};
}

void ColourCompositeSession::BestFit(CompositeTarget target, int channel) {
    if (target == CompositeTarget::All) {
        // Raw composing ignores both channel and global levels, so the measurement does not depend
        // on earlier adjustments. The flag must be cleared before the final Compose, or the new
        // levels would not show.
        globals_.raw = true;
        Compose();
        globals_.levels = BestFitLevels(composite_);
        globals_.raw = false;
    } else if (channel >= 0 && channel < int(channels_.size()) && channels_[channel].image) {
        // Measured on the source image itself, before dye and offsets, so a waiting channel works
        // too.
        channels_[channel].levels = BestFitLevels(*channels_[channel].image);
    }
    Compose();
}

void ColourCompositeSession::StartNew() {
    for (CompositeChannel& c : channels_)
        ResetChannel(c, false);
    globals_ = {};
    // With every channel unlisted, clearing the bytes gives the black picture directly and leaves
    // the calibration as it was.
    if (!composite_.empty())
        std::memset(composite_.bits(), 0, dib_image_size(*composite_.header()));
}

bool ColourCompositeSession::Reorder(std::vector<CompositeChannel> channels) {
    bool same = channels.size() == channels_.size();
    // Compares image pointers, not pixels. When they all match, the passed vector is dropped and
    // the session's own levels, dyes and offsets stay.
    for (std::size_t i = 0; same && i < channels.size(); ++i)
        same = channels[i].image == channels_[i].image;
    if (same)
        return false;
    channels_ = std::move(channels);
    for (CompositeChannel& c : channels_)
        ResetChannel(c, false);
    // All channels are unlisted by now, so this turns the picture black.
    Compose();
    return true;
}

void ColourCompositeSession::Compose() {
    // Also updates the calibration from the first listed, visible channel; with none, the previous
    // value remains. Does nothing while the composite is empty.
    ComposeChannels(composite_, channels_, globals_, calibration_);
}

// Drops this session's share of the source images. Globals and calibration keep their values; Open
// resets the globals itself.
void ColourCompositeSession::Close() {
    channels_.clear();
    composite_ = PackedDib();
}
