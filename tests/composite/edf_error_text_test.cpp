// The message a focus-stacking failure code shows: its text and the box's icon.

#include "composite/edf_error_text.h"
#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>

namespace {

// Zero and positive codes give no box. Failures with a text of their own are listed one by one,
// and -5 and -100 share the general one.
TEST(EdfErrors, CodesChooseTextAndIcon) {
    // Short texts are loaded first, so the expected strings do not depend on a translation.
    lngx_load_text_for_testing(
        QStringLiteral("ids_maxedf = At most %1 images\nids_memory = No memory\n"
                       "ids_erropenfile = Cannot open\nids_imagesizenotsame = Sizes: %1\n"
                       "ids_actioncanceld = Cancelled\nids_errgeneric = Failed\n"
                       "ids_watermarkdlg24bit = 24 bits only\nids_edfnotaligned = Not stacked: %1\n"));
    EXPECT_FALSE(EdfErrorBox(0, {}));
    EXPECT_FALSE(EdfErrorBox(7, {}));
    const struct {
        long long code;
        const char* text;
        MessageIcon icon;
    } cases[] = {
        {-11, "At most 512 images", MessageIcon::None},
        {-10, "24 bits only", MessageIcon::Information},
        {-9, "Sizes: a.png", MessageIcon::None},
        {-8, "Cannot open: a.png", MessageIcon::Information},
        {-4, "Cancelled", MessageIcon::Warning},
        {-3, "No memory", MessageIcon::Warning},
        {-5, "Failed", MessageIcon::Warning},
        {-100, "Failed", MessageIcon::Warning},
        {-12, "Not stacked: a.png", MessageIcon::Warning},
    };
    for (const auto& c : cases) {
        const std::optional<ErrorBoxText> box = EdfErrorBox(c.code, QStringLiteral("a.png"));
        // Stops the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(box) << c.code;
        EXPECT_EQ(box->text, QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(box->icon, c.icon) << c.code;
    }
}

} // namespace
