// The audio loader among the resource loaders: no root, so no archive for any path.
#include <gtest/gtest.h>

#include "audio/audio_ctrl.h"
#include "resources/resource_fixture.h"

namespace {

class AudioCtrlNaming : public ResourceFixture {};

TEST_F(AudioCtrlNaming, RootlessLoaderNamesNoArchive) {
    AudioCtrl* audio = loader<AudioCtrl>();
    EXPECT_EQ(audio->getRoot(), "");
    std::string asset = "unset";
    EXPECT_EQ(audio->getBundlePath("Sound/a.bnk", asset), "");
    EXPECT_EQ(asset, "");
}

}  // namespace
