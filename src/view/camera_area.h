#pragma once
// The camera areas a live view shows, numbered as the main window's show request takes them.

enum class CameraArea : int { Exposure = 0, WhiteBalance = 1, Roi = 2, BlackBalance = 3 };
