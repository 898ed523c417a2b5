#pragma once
// What the main window asks of an image child window (CScopeFrame implements it): whether it has a
// view, the view's flags and layer count for the close checks, and the path it shows.

#include <QString>

#include <cstdint>

class ChildViewState {
public:
    virtual ~ChildViewState() = default;
    virtual bool HasView() const = 0;
    virtual std::uint32_t ViewFlags() const = 0;
    virtual int LayerCount() const = 0;
    virtual QString ViewPath() const = 0;
};
