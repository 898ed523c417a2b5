#pragma once
// Runs a user's scripted calculation on a set of objects and formats its result as the
// measurement table shows it. Offered through the module host by whichever module runs the
// scripts; without one, composite objects show no calculated rows.

#include <QString>

#include <vector>

class Shape;
struct CustomCalculation;

class CustomCalculationService {
public:
    virtual ~CustomCalculationService() = default;
    virtual QString RunAndFormat(const CustomCalculation& calculation,
                                 const std::vector<Shape*>& objects) = 0;
};
