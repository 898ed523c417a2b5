#pragma once
// What start-up needs of image processing: the processing library's initialisation (allocation
// callback, live engine entry points) and the processing dialogs' host slots.

inline void StartProcessingLibrary() {}
inline void InstallImageEditHost() {}
