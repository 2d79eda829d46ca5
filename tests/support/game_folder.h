// Runs a test in the game's working folder, where "data\dataNNN.dat" resolves, and
// leaves every pack unloaded afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "packs/model_manager.h"
#include "packs/pack_directory.h"
#include "packs/resource_device.h"
#include "packs/texture_manager.h"
#include "support/xvfb.h"

class InGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_ = cwd;
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
    }
    void TearDown() override {
        SetResourceDevice(nullptr);
        for (int id = 0; id < kModelPackCount; ++id) g_mdlManager.DeleteSlot(id);
        for (int id = 0; id < kTexturePackCount; ++id) g_texManager.DeleteSlot(id);
        ASSERT_EQ(chdir(saved_.c_str()), 0);
    }

private:
    std::string saved_;
};
