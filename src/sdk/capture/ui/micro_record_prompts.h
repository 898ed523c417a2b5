#pragma once
// The capture library's own answers to its record prompts: the record settings dialog before a
// recording that is not quick, and the name dialog with its "do not show again" box.

#include "sdk/capture/vcore_micro_record.h"

class Profile;
class QWidget;

// The prompts as dialogs over the parent; the settings dialog reads and writes the profile's Record
// section.
MicroRecordPrompts LibraryMicroRecordPrompts(QWidget* parent, Profile& profile);

// The block's container and limits as the profile's record settings give them.
void TakeRecordDialogValues(const Profile& profile, RecordSettings& settings);

// Modal; false on Cancel. The name is edited in place; showAgain is the box's opposite.
bool RunRecordNameDialog(QWidget* parent, QString* name, bool* showAgain);
