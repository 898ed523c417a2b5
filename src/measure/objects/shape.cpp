// Shape: its making (the kind, and the roles bound to the figure), the end of its life (no tool
// keeps drawing it) and its copies.

#include "measure/objects/shape.h"

Shape::Shape(int storedKind) {
    self_ = this;
    storedKind_ = storedKind;
}

Shape::Shape(int storedKind, RECT r) : Shape(storedKind) {
    bounds = r;
}

Shape::~Shape() {
    if (Tools().forgetToolShape)
        Tools().forgetToolShape(this);
}

Shape* Shape::Clone(ShapeOwner* target) const {
    std::unique_ptr<Shape> copy = CloneShape();
    Shape* raw = copy.get();
    if (target) {
        target->AddShape(std::move(copy));
        return raw;
    }
    return copy.release();
}
