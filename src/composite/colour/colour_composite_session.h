#pragma once
// The state of one open colour composite, without widgets: the channels made from the source
// images, the global levels and offsets, the composite picture and its calibration, and the edits
// the composite dialog makes. Every edit that changes the picture ends by composing again.

#include "composite/colour/colour_channel.h"
#include "composite/colour/colour_composition.h"

#include <memory>
#include <vector>

struct CompositeSource {
    QString name; // the window's name or path
    std::shared_ptr<const PackedDib> image;
    double calibration = 0;
};

enum class CompositeTarget { All = 0, Selected = 1 };

class ColourCompositeSession {
public:
    enum class OpenResult { Opened, NoChannels, NoMemory };
    // Channels are made from the sources of the first one's size that qualify, all waiting among
    // the source images. NoMemory leaves the session empty (no composite could be allocated).
    OpenResult Open(const std::vector<CompositeSource>& sources);

    const std::vector<CompositeChannel>& Channels() const { return channels_; }
    std::vector<CompositeChannel>& Channels() { return channels_; }
    CompositeGlobals& Globals() { return globals_; }
    const CompositeGlobals& Globals() const { return globals_; }
    const PackedDib& Composite() const { return composite_; }
    double Calibration() const { return calibration_; }

    // Indices into Channels() of the listed channels, and of the waiting ones, in vector order.
    std::vector<int> ListedChannels() const;
    std::vector<int> WaitingChannels() const;
    bool HasBackgroundChannel() const;

    void List(int channel, COLORREF dye, bool background);
    void Unlist(int channel);
    // The level and offset edits act on the globals (All) or on one channel (Selected, index >= 0).
    void Move(CompositeTarget target, int channel, int dx, int dy);
    void ResetOffsets(CompositeTarget target, int channel);
    void SetLevels(CompositeTarget target, int channel, const ChannelLevels& levels);
    ChannelLevels Levels(CompositeTarget target, int channel) const;
    void BestFit(CompositeTarget target, int channel);
    // Every channel back to waiting and neutral; the composite black, not composed.
    void StartNew();
    // Replaces the channel vector (Source Images order) unless it holds the same images in the same
    // order; a change resets every channel. Returns whether it changed.
    bool Reorder(std::vector<CompositeChannel> channels);

    void Compose();
    void Close();

private:
    std::vector<CompositeChannel> channels_;
    CompositeGlobals globals_;
    PackedDib composite_;
    double calibration_ = 0;
};

void ResetChannel(CompositeChannel& channel, bool keepOffsets);
