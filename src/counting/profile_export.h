#pragma once
// The line profile's exports: a text file of the chosen channels, tab separated, one line per
// sample; and a workbook with red, green, blue and brightness in columns A to D from row 1.

#include "counting/profile_sampling.h"

#include <QString>

#include <vector>

struct ProfileTextChannels {
    bool red = true, green = true, blue = true, brightness = true;
};

// The text the file holds: each sample's checked channels in the order red, green, blue,
// brightness, separated by tabs, each line ended by CR LF.
QByteArray ProfileExportText(const std::vector<ProfileSample>& samples, int maximum,
                             const ProfileTextChannels& channels);

// Writes the text file or the workbook; false with the reason (naming the path) when it cannot.
bool WriteProfileText(const QString& path, const std::vector<ProfileSample>& samples, int maximum,
                      const ProfileTextChannels& channels, QString* why);
bool WriteProfileWorkbook(const QString& path, const std::vector<ProfileSample>& samples, int maximum,
                          QString* why);
