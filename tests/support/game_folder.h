// Runs a test in a working folder where "data\dataNNN.dat" resolves (a temporary one with the
// game's data linked in, so what the test saves stays out of the game's folder), and leaves
// every pack unloaded afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

#include "packs/model_manager.h"
#include "packs/pack_directory.h"
#include "packs/resource_device.h"
#include "packs/texture_manager.h"
#include "support/data_working_folder.h"
#include "support/loaded_packs.h"
#include "support/xvfb.h"

// While it lives, the working folder is the one with the data; on leaving it every pack is
// unloaded and the previous folder is back, however the test ended.
class GameFolderVisit {
public:
    GameFolderVisit() {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) saved_ = cwd;
        entered_ = !saved_.empty() && chdir(testing_support::GameWorkingDir().c_str()) == 0;
    }
    ~GameFolderVisit() {
        SetResourceDevice(nullptr);
        testing_support::UnloadEveryPack();
        if (!saved_.empty()) {
            EXPECT_EQ(chdir(saved_.c_str()), 0);
        }
    }
    GameFolderVisit(const GameFolderVisit&) = delete;
    GameFolderVisit& operator=(const GameFolderVisit&) = delete;
    bool Entered() const { return entered_; }

private:
    std::string saved_;
    bool entered_ = false;
};

class InGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        visit_.emplace();
        ASSERT_TRUE(visit_->Entered());
    }
    void TearDown() override { visit_.reset(); }

private:
    std::optional<GameFolderVisit> visit_;
};
