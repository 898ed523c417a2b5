#pragma once
// The open group of a composite object being drawn: the last group of a layer while it is not
// complete. Its members are the members drawn so far, in drawing order; the type is referred to by
// its identifier and looked up when used.

#include <string>

class CLayer;
class LayerSet;
class Shape;

// Appends `shape` to the layer's open group, opening one of type `typeGuid` when there is none.
void AddToOpenGroup(CLayer& layer, Shape* shape, const std::string& typeGuid);
// Removes the open group and its members (one removal event listing their former positions);
// nothing without an open group.
void DeleteOpenGroup(LayerSet& set);
// Marks the open group complete and selects it whole; false without an open group.
bool CloseOpenGroup(LayerSet& set);
