#pragma once
// Which frames of a focus series are stacked when some cannot be laid on the frame before them (a
// frame of another scene, of noise, of a moment the stage jumped). Frames joined to their neighbour
// form runs. A run that does not join the frame before it is tried against the last frame of each of
// the two chains made so far (the frames between are skipped) and continues the first it joins;
// else it starts a chain of its own. The longest chain is stacked and the frames of the others are
// left out; of chains as long, the one holding the preferred frame, else the first.

#include <functional>
#include <vector>

// Whether frame `later` can be laid on frame `earlier` (earlier < later, not neighbours).
using EdfJoinFrames = std::function<bool(int earlier, int later)>;

// joinsPrevious[k] (k = 1 .. count - 1): whether frame k lies on frame k - 1; [0] is not read.
// The frames of the chain to stack, in order; all frames when every one joins its neighbour.
std::vector<int> EdfLongestFrameChain(const std::vector<bool>& joinsPrevious, const EdfJoinFrames& join,
                                      int preferred);
