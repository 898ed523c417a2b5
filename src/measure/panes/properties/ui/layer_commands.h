#pragma once
// Adding and renaming layers with the name dialog, and the Layer menu's New..., Remove...,
// Current..., Show/Hide... and Rename... on the active image's layers.

class LayerSet;
class ModuleHost;
class QWidget;

// Asks a name and adds a layer to the active set; false when cancelled or refused.
bool PromptNewLayer(QWidget* owner);
// Renames layer `index` of the set with the name dialog; false for a bad index or Cancel.
bool PromptRenameLayer(LayerSet& set, QWidget* owner, int index);
void RegisterLayerCommands(ModuleHost& host);
