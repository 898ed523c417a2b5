#pragma once
// What the property pane shows for a layer set's selection: one object, a composite object (every
// member of a group of a custom object type selected, and nothing else), a pair of objects in
// selection order, or nothing.

#include <vector>

class LayerSet;
class Shape;
struct ShapeGroup;

struct SelectedSubject {
    enum class Kind { Nothing, Object, Composite, Pair };
    Kind kind = Kind::Nothing;
    Shape* object = nullptr; // the object, or the pair's first
    Shape* second = nullptr; // the pair's second
    ShapeGroup* group = nullptr;
};

// In order of preference: one object, a composite object, a pair.
SelectedSubject FindSelectedSubject(LayerSet* set);
// The composite object whose members are exactly the selection (in any order), or none.
ShapeGroup* FindSelectedGroup(LayerSet& set);
// Whether the object still belongs to some layer of some open layer set.
bool ShapeExists(const Shape* shape);
