#pragma once
// The folder the program keeps what it can make again in: thumbnails, the FFT planner's choices.

#include <QString>

// <per-user data root>/<company>/cache, made when missing; empty when there is no such folder (no
// data root, no company name, or one that is no plain folder name).
QString UserCacheFolder();
