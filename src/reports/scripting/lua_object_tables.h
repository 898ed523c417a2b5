#pragma once
// The table a custom-calculation script receives for one measurement object: the common part (name,
// and the list row of the composite object holding it as `group`), then `type` and the fields of its kind
// (points in image pixels, lengths, areas, radii and centres in the current unit as the object's getters give
// them, angles in radians). A field whose getter has no value is left out; an object that cannot be described
// (an arrow, a three-point rectangle, a kind whose stored points do not fit) gives false.

struct lua_State;
class Shape;

// Pushes one new table; false when the object cannot be described (the state is then discarded).
// groupRow 0: the object is in no composite object.
bool PushLuaObject(lua_State* state, const Shape& shape, int groupRow = 0);
