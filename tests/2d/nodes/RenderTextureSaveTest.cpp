/*
 * Checks by a table of names which relative file names a render texture accepts for saving,
 * without drawing or touching the disk.
 */
#include "2d/nodes/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace kite {
namespace {

struct NameCase {
    const char* name;
    bool safe;
};

class RenderTextureNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RenderTextureNameTest, OnlyNamesInsideTheWritablePathAreSaved) {
    EXPECT_EQ(RenderTexture::isSafeRelativeName(GetParam().name), GetParam().safe) << GetParam().name;
}

// Two dots are refused only as a whole path component: "a..b.png" passes, while "dir/.." fails
// although it would resolve to the writable path itself.
INSTANTIATE_TEST_SUITE_P(Names, RenderTextureNameTest,
                         ::testing::Values(NameCase{"shot.png", true}, NameCase{"dir/shot.jpg", true},
                                           NameCase{"a..b.png", true}, NameCase{"/tmp/shot.png", false},
                                           NameCase{"../shot.png", false},
                                           NameCase{"dir/../../shot.png", false}, NameCase{"dir/..", false},
                                           NameCase{"", false}));

} // namespace
} // namespace kite
