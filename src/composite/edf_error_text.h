#pragma once
// The message a focus-stacking failure code shows in the main window: its text and the box's icon.

#include <QString>

#include <optional>

enum class MessageIcon { None, Information, Warning };

struct ErrorBoxText {
    QString text;
    MessageIcon icon = MessageIcon::None;
};

// Nothing for codes 0 and above (no failure), but for the frames a composite was made without
// (EDF_CODE_FRAME_LEFT_OUT). detail: the file name, sizes or frames some codes name.
std::optional<ErrorBoxText> EdfErrorBox(long long code, const QString& detail);
