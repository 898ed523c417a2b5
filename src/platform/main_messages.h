#pragma once
// Numbers of the private messages that child windows, dialogs and workers send to the main window
// and to child frames. They keep their historic numbers so that every subsystem agrees on them.

#include "platform/message_ids.h"
