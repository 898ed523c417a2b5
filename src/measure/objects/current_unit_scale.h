#pragma once
// The current length unit as a scale: what rulers and counting results multiply metres by.

// The current length unit's units per metre (the measurement unit table); 0 for the pixel unit.
double CurrentUnitsPerMetre();

// Test seam: a unit scale of the test's own instead of the measurement unit table (null: the table
// again).
using LengthUnitProvider = double (*)();
void SetLengthUnitProviderForTesting(LengthUnitProvider provider);
