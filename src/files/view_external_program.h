#pragma once
// Image > External Application (F7) of a still image window: the picture is quick-saved first (an
// untitled one gets its file that way), then the saved file opens in the program of
// Settings/External. A live window quick-saves its frame (a camera that takes its own stills: the
// still, once it arrives) and opens that file; SER windows do nothing.

class ImageWindow;

bool CanOpenInExternalApplication(const ImageWindow& window);
void OpenInExternalApplication(ImageWindow& window);
