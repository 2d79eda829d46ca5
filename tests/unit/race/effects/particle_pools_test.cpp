// The particle pools on the recording device, with pack 48's members made in the test.
#include "race/effects/particle_pools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_random.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

constexpr int kLayer = 14;  // the additive layer, where category 14 queues

// Particles are emitted into a new pool, Draw() puts them into the global draw queues, and the
// tests read either the pool's slots or the queue arrays. Queues, matrix stack, camera and random
// numbers are global, so SetUp resets them to make every test start alike.
class ParticlePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        // The list is as long as the highest member number needs, so that an index is the member
        // number. Only 80 to 107 get a mesh.
        std::vector<MdlEntry> members(108);
        for (int i = 80; i < 108; ++i) members[i] = MakeEntry(kLayer, ColouredSquare(0, 0, 1, 0xFFFFFFFF), nullptr);
        pack_ = std::make_unique<TestPack>(48, members);
        pool_ = std::make_unique<CParticlePool>();
        ResetCamera();
        ResetDrawQueues();
        ResetMatrixStack();
        // A fixed seed makes the random sizes, lives and emissions the same on every run.
        GameSrand(12345);
    }
    void TearDown() override { ClearDrawQueues(); }

    static int Queued() {
        int n = 0;
        for (int layer = 0; layer < kDrawLayerCount; ++layer) n += g_drawQueueCount[layer];
        return n;
    }
    static Vector3f QueuedPlace(int i) {
        // Row 3 of the world matrix holds the translation, that is, where the particle was placed.
        const Matrix4& m = g_drawQueueWorld[kLayer][i];
        return {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    // EmitWheel makes a particle on some calls only, so it is repeated until the count grows. The
    // pool must have room, or the loop would not end.
    void EmitDust(const Matrix4* at) {
        const int before = pool_->LiveCount();
        while (pool_->LiveCount() == before) pool_->EmitWheel(at, {1, 0, 0});
    }

    // Members are destroyed in reverse order, so the pool and the pack go before the renderer.
    RecordingRenderer renderer_;
    std::unique_ptr<TestPack> pack_;
    std::unique_ptr<CParticlePool> pool_;
};

void ExpectNear(const Vector3f& a, const Vector3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(ParticlePoolTest, HoldsAtMost2047AndReusesTheFirstExpiredSlot) {
    const Matrix4 flash = MatrixIdentity();
    // 53 more than fit. The surplus calls must leave the pool as it is.
    for (int i = 0; i < 2100; ++i) pool_->EmitFlash(flash, 1);
    EXPECT_EQ(pool_->LiveCount(), 2047);
    EXPECT_EQ(pool_->Slot(2047).kind, kParticleFree);

    pool_->Clear();
    EXPECT_EQ(pool_->LiveCount(), 0);
    pool_->EmitFlash(flash, 1);  // slot 0, life 10
    const Matrix4 emitter = MatrixIdentity();
    pool_->EmitBoost(&emitter, 1);  // slot 1, life 30
    // A particle lives through as many updates as its life says and is freed by the next one, so
    // the flash is still there after 10.
    for (int step = 0; step < 10; ++step) pool_->Update();
    EXPECT_EQ(pool_->Slot(0).kind, kParticleFlash);
    pool_->Update();  // the 11th update frees a life of 10
    EXPECT_EQ(pool_->Slot(0).kind, kParticleFree);
    // Slot 1 is still in use, and the new puff must go into the freed slot 0 instead of being
    // added at the end.
    pool_->EmitBoost(&emitter, 1);
    EXPECT_EQ(pool_->Slot(0).kind, kParticleExhaust);
    // These 19 updates bring slot 1 to 30 in all, after the 10 and the 1 above.
    for (int step = 11; step < 30; ++step) pool_->Update();
    EXPECT_EQ(pool_->Slot(1).kind, kParticleExhaust) << "30 updates";
    pool_->Update();
    EXPECT_EQ(pool_->Slot(1).kind, kParticleFree) << "31st update";
    // The puff in slot 0 has had just 20 of its 30 updates and is the one left.
    EXPECT_EQ(pool_->LiveCount(), 1);
}

TEST_F(ParticlePoolTest, WheelDustOnTheCallsWhoseFirstDrawIsAMultipleOfFour) {
    const Matrix4 corner = MatrixIdentity();
    std::vector<bool> expected;
    // The first pass plays the random sequence without the pool to predict which calls emit; the
    // second pass uses the same seed with the pool.
    GameSrand(777);
    for (int call = 0; call < 400; ++call) {
        const bool emits = GameRand() % 4 == 0;
        expected.push_back(emits);
        // An emission takes eight more numbers. If the pool drew more or fewer, every later
        // prediction would be out of step, so this also fixes the number of draws.
        if (emits)
            for (int draw = 0; draw < 8; ++draw) GameRand();  // size, position, velocity, life
    }
    GameSrand(777);
    int emitted = 0;
    for (int call = 0; call < 400; ++call) {
        const int before = pool_->LiveCount();
        pool_->EmitWheel(&corner, {0, 0, 1});
        EXPECT_EQ(pool_->LiveCount() - before, expected[call] ? 1 : 0) << "call " << call;
        emitted += pool_->LiveCount() - before;
    }
    // A quarter of 400 calls is 100; the bounds leave 40 on either side.
    EXPECT_GT(emitted, 60);
    EXPECT_LT(emitted, 140);
    // No update has run, so no slot was freed and the particles fill the slots from 0 without
    // gaps.
    for (int i = 0; i < emitted; ++i) {
        const Particle& p = pool_->Slot(i);
        EXPECT_GE(p.life, 30);
        EXPECT_LE(p.life, 40);
        EXPECT_GE(p.baseSize, 1.0f);
        EXPECT_LE(p.baseSize, 1.5f);
    }
}

TEST_F(ParticlePoolTest, DustFrameFollowsAgeAndStaysOnTheLastFrame) {
    const Matrix4 corner = MatrixIdentity();
    EmitDust(&corner);
    Particle& p = pool_->Slot(0);
    // The frame is 80 plus 15 * age / life in whole numbers. With a life of 30, age 15 gives 80 +
    // 225 / 30 = 87. At the full life the formula would give 95, so the result is held at 94.
    const struct {
        int age;
        int member;
    } cases[] = {{0, 80}, {p.life / 2, 80 + 15 * (p.life / 2) / p.life}, {p.life, 94}, {p.life + 5, 94}};
    for (const auto& c : cases) {
        // The age is set by hand and Update is not called, so even an age past the life can be
        // drawn.
        p.age = c.age;
        pool_->Draw();
        EXPECT_EQ(p.mesh, MakeMeshId(48, c.member)) << "age " << c.age;
    }
}

TEST_F(ParticlePoolTest, ClearThenDrawQueuesNothing) {
    const Matrix4 m = MatrixIdentity();
    for (int i = 0; i < 20; ++i) {
        pool_->EmitBoost(&m, 1);
        pool_->EmitFlash(m, 1);
    }
    pool_->Draw();
    EXPECT_EQ(Queued(), 40);
    // The first Draw left 40 entries, which would hide whether the second one adds any.
    ClearDrawQueues();
    pool_->Clear();
    pool_->Draw();
    EXPECT_EQ(Queued(), 0);
}

// The literal ordering: repeated selection of the smallest key below the limit, lowest
// index first on ties, slot 0 when none qualifies.
std::vector<int> SelectionOrder(const CParticlePool& pool) {
    std::vector<bool> taken(kParticleSlots);
    // True marks a live particle still to be chosen, and is cleared once it has been.
    for (int i = 0; i < kParticleSlots; ++i) taken[i] = pool.Slot(i).kind > 0;
    std::vector<int> order;
    for (int n = 0; n < pool.LiveCount(); ++n) {
        int best = -1;
        // Keys of this size or more are not chosen, because the comparison is strict. The keys -4,
        // 1e6, 3, 2e6, -4 give slots 0, 4, 2 and then 0 twice, as nothing else qualifies.
        float key = 1000000.0f;
        for (int i = 0; i < kParticleSlots; ++i)
            if (taken[i] && pool.Slot(i).sortKey < key) key = pool.Slot(best = i).sortKey;
        if (best < 0) best = 0;
        taken[best] = false;
        order.push_back(best);
    }
    return order;
}

TEST_F(ParticlePoolTest, DrawOrderIsTheSelectionByKey) {
    const std::vector<std::vector<float>> tables = {
        {5, 3, 9, 1},
        {2, 2, 1, 2, 1},
        {-4, 1e6f, 3, 2e6f, -4},
        {7},
    };
    const Matrix4 m = MatrixIdentity();
    for (const auto& keys : tables) {
        pool_->Clear();
        for (float key : keys) {
            pool_->EmitFlash(m, 1);  // flashes keep the key they are given
            // The pool was just cleared and fills from slot 0, so the newest flash is at
            // LiveCount() - 1.
            pool_->Slot(pool_->LiveCount() - 1).sortKey = key;
        }
        pool_->Draw();
        const std::vector<int> drawn(pool_->DrawList(), pool_->DrawList() + pool_->LiveCount());
        EXPECT_EQ(drawn, SelectionOrder(*pool_)) << "first key " << keys[0];
    }
    // A full pool of random keys, ties included.
    pool_->Clear();
    for (int i = 0; i < 2047; ++i) {
        pool_->EmitFlash(m, 1);
        // 2047 particles share 500 possible keys, so ties are certain.
        pool_->Slot(i).sortKey = float(GameRand() % 500);
    }
    pool_->Draw();
    const std::vector<int> drawn(pool_->DrawList(), pool_->DrawList() + pool_->LiveCount());
    EXPECT_EQ(drawn, SelectionOrder(*pool_));
}

TEST_F(ParticlePoolTest, PuffAndDustAreDrawnAtTheirEmittersCurrentPoint) {
    // Both emitters are passed by pointer and changed later in the loop. The pool must look
    // through the pointer at each Draw, so a matrix has to outlive the particles made from it.
    Matrix4 nozzle = MatrixTranslation(100, 0, 0);
    Matrix4 corner = MatrixTranslation(0, 0, -300);
    pool_->EmitBoost(&nozzle, 1);
    EmitDust(&corner);
    // The position is relative to the emitter. Without an Update it does not change, so one copy
    // serves all three frames.
    const Vector3f puffAt = pool_->Slot(0).position;
    const Vector3f dustAt = pool_->Slot(1).position;
    for (int frame = 0; frame < 3; ++frame) {
        ClearDrawQueues();
        pool_->Draw();
        ASSERT_EQ(g_drawQueueCount[kLayer], 2);
        const auto expect = [](const Vector3f& local, const Matrix4& m) {
            const Vector3f w = Vec3TransformPoint({local.x, local.y, local.z}, m);
            return Vector3f{w.x, w.y, w.z};
        };
        // Drawn in key order: find each by its point.
        const Vector3f puff = expect(puffAt, nozzle), dust = expect(dustAt, corner);
        // The draw list holds slot numbers in drawing order. If it starts with slot 0, the puff is
        // queue entry 0 and the dust is entry 1, otherwise the other way round.
        const bool puffFirst = pool_->DrawList()[0] == 0;
        ExpectNear(QueuedPlace(puffFirst ? 0 : 1), puff);
        ExpectNear(QueuedPlace(puffFirst ? 1 : 0), dust);
        ExpectNear(pool_->Slot(0).drawnPosition, puff);
        // For an attached particle the key is worked out by Draw from the current point, unlike a
        // flash, which keeps the key it is given.
        EXPECT_FLOAT_EQ(pool_->Slot(0).sortKey, puff.z);
        // The car drives on and turns.
        nozzle = MatrixMultiply(MatrixRotationY(0.4f), MatrixTranslation(150.0f * frame, 20, 40));
        corner = MatrixMultiply(MatrixRotationY(-0.3f), MatrixTranslation(-50, 5, 60.0f * frame));
    }
}

TEST_F(ParticlePoolTest, FlashIsDrawnWithItsOwnPlacement) {
    // A turn as well as a shift, so that a flash drawn with the position alone would fail the
    // comparison of all sixteen values.
    const Matrix4 at = MatrixMultiply(MatrixRotationY(1), MatrixTranslation(7, 8, 9));
    pool_->EmitFlash(at, 0.45f);
    pool_->Slot(0).age = 4;
    pool_->Draw();
    ASSERT_EQ(g_drawQueueCount[kLayer], 1);
    EXPECT_EQ(g_drawQueueMesh[kLayer][0], MakeMeshId(48, 102));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(g_drawQueueWorld[kLayer][0].m[r][c], at.m[r][c]);
}

}  // namespace
