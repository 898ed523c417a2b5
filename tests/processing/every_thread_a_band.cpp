// The tests here make filters meet bands of several threads on pictures far smaller than the fewest
// bytes a band takes in use: every thread takes a band, as on a large picture.
#include "processing/dib_support.h"

#include <gtest/gtest.h>

namespace {

class EveryThreadABand : public ::testing::Environment {
public:
    void SetUp() override { dib_set_least_band_bytes(0); }
    void TearDown() override { dib_reset_least_band_bytes(); }
};

const auto* const g_everyThreadABand = ::testing::AddGlobalTestEnvironment(new EveryThreadABand);

} // namespace
