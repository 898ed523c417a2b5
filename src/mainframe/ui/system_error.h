#pragma once
// The two small error boxes many windows use: the system's text for an error code, or a generic text
// with the code when the system has none.

#include <QString>

class QWidget;

// The text the box shows for an error code (0 from ShowLastError: the generic text alone).
QString SystemErrorText(int code, bool fromLastError);

void ShowLastError(QWidget* parent = nullptr);
void ShowSystemError(unsigned code, QWidget* parent = nullptr);
