#pragma once
// Records the codes of every measurement event broadcast while it lives.

#include "measure/model/measure_events.h"

#include <algorithm>
#include <vector>

struct Codes {
    Codes() {
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::observed, &context,
                         [this](LayerSet*, MeasureEvent c, const void*) { list.push_back(int(c)); });
    }
    Codes(const Codes&) = delete;
    Codes& operator=(const Codes&) = delete;
    int Count(MeasureEvent e) const { return int(std::count(list.begin(), list.end(), int(e))); }
    bool Has(MeasureEvent e) const { return Count(e) > 0; }
    QObject context; // its end disconnects the record
    std::vector<int> list;
};
