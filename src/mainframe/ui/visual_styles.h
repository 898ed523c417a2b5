#pragma once
// Applying a UI style: the Fusion look with the style's palette for the whole application, then
// the main window's own colours. Every custom-drawn window reads the theme colours when it paints.

#include <QString>

// Makes the style (0..10; others read as 0) current and repaints the main window.
void ApplyUiStyle(int style);

// The icon theme for a style: Breeze follows the style's darkness (light icons on dark bars);
// another theme the desktop chose stays.
QString IconThemeForStyle(const QString& currentTheme, bool darkStyle);
