#pragma once
// The image-file library's per-format save-option dialogs.

#include "sdk/imagefile/fotrix.h"

class QWidget;

// Shows the options dialog of the format and returns the record the user left in it; the record
// comes back unchanged for a format without a dialog. The caller takes it whatever was pressed.
EncoderOptionRecord iopt_Dlg(const EncoderOptionRecord& current, int formatId, QWidget* parent,
                             int reserved = 0);
