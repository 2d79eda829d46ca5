/*
 * Runs fixed-size pools of short-lived particles through emission, ageing and drawing. An emitter
 * claims a free slot and fills it, Update moves and ages it until its life runs out, and Draw
 * sorts the live slots, picks each one's animation frame and queues a mesh or adds a quad mark.
 * The slot's kind doubles as its in-use flag, and liveCount_ has to stay in step with the slots in
 * use because it bounds the draw loop. Sort keys are written while drawing, so each sort works
 * from the keys the slots already held.
 */
#include "race/effects/particle_pools.h"

#include <algorithm>

#include "app/game_random.h"
#include "base/vector_math.h"
#include "race/camera/camera.h"
#include "race/effects/quad_marks.h"
#include "render/draw_queues.h"

namespace {

constexpr int kModelPack = 48;
constexpr MeshId kExhaustMesh = MakeMeshId(kModelPack, 97);
constexpr MeshId kDustFrames[15] = {
    MakeMeshId(kModelPack, 80), MakeMeshId(kModelPack, 81), MakeMeshId(kModelPack, 82),
    MakeMeshId(kModelPack, 83), MakeMeshId(kModelPack, 84), MakeMeshId(kModelPack, 85),
    MakeMeshId(kModelPack, 86), MakeMeshId(kModelPack, 87), MakeMeshId(kModelPack, 88),
    MakeMeshId(kModelPack, 89), MakeMeshId(kModelPack, 90), MakeMeshId(kModelPack, 91),
    MakeMeshId(kModelPack, 92), MakeMeshId(kModelPack, 93), MakeMeshId(kModelPack, 94)};
constexpr MeshId kFlashFrames[10] = {
    MakeMeshId(kModelPack, 98),  MakeMeshId(kModelPack, 99),  MakeMeshId(kModelPack, 100),
    MakeMeshId(kModelPack, 101), MakeMeshId(kModelPack, 102), MakeMeshId(kModelPack, 103),
    MakeMeshId(kModelPack, 104), MakeMeshId(kModelPack, 105), MakeMeshId(kModelPack, 106),
    MakeMeshId(kModelPack, 107)};
constexpr float kSortKeyLimit = 1000000.0f;

bool IsAnimated(int32_t kind) {
    return kind == kParticleFloating || kind == kParticleDust || kind == kParticleFollowing ||
           kind == kParticleFlash;
}

// Faces the camera at the slot's placement and records where it landed.
void DrawBillboard(Particle& p) {
    // The extra stack level keeps the billboard turn away from the caller's top matrix. The slot's
    // matrix must already hold place and size, because it is loaded over whatever the level held.
    PushMatrix();
    LoadTopMatrix(p.matrix);
    MultTopMatrix(g_camera.billboard);
    QueueMesh(p.mesh);
    TransformByTopMatrix({0, 0, 0}, &p.drawnPosition);
    p.sortKey = p.drawnPosition.z;
    PopMatrix();
}

}  // namespace

// The count goes up before the slot is filled, so the caller must give it a positive kind at once.
// Otherwise the same slot would be found free again and counted twice.
Particle* CParticlePool::TakeSlot() {
    for (int i = 0; i < kParticleSlots - 1; ++i) {
        if (slots_[i].kind <= 0) {
            ++liveCount_;
            return &slots_[i];
        }
    }
    return nullptr;
}

// The emitter pointer is kept and read at every draw, so the matrix has to outlive the particle.
void CParticlePool::EmitBoost(const Matrix4* emitter, float strength) {
    Particle* p = TakeSlot();
    if (p == nullptr) return;
    p->kind = kParticleExhaust;
    p->mesh = kExhaustMesh;
    p->emitter = emitter;
    p->position.x = 2 * UniformDraw() - 1;
    p->position.y = 2 * UniformDraw() - 1;
    p->position.z = 2 * UniformDraw() - 1;
    // Centres the sideways speed on zero: at strength 2 a draw of 0.75 gives 0.75 - 0.5 = 0.25,
    // and a draw of 0.5 gives none.
    p->velocity.x = UniformDraw() * strength * 0.5f - strength * 0.25f;
    p->velocity.y = UniformDraw() * strength * 0.5f - strength * 0.25f;
    p->velocity.z = UniformDraw() * 0.4f + 0.8f;
    p->gravity = 0;
    p->age = 0;
    p->life = 30;
    p->baseSize = p->size = UniformDraw() * 0.1f;
}

void CParticlePool::EmitWheel(const Matrix4* emitter, const Vector3f& direction) {
    // The random test comes first, so a rejected call takes no slot.
    if (GameRand() % 4 != 0) return;
    Particle* p = TakeSlot();
    if (p == nullptr) return;
    p->kind = kParticleDust;
    p->frames = kDustFrames;
    p->frameCount = 15;
    p->mesh = kDustFrames[0];
    p->emitter = emitter;
    p->baseSize = p->size = UniformDraw() * 0.5f + 1;
    p->position.x = UniformDraw() * 6 - 3;
    p->position.y = UniformDraw() * 6 - 3;
    p->position.z = UniformDraw() * 6 - 3;
    // Dust leaves against the horizontal direction at unit speed before the scatter is added.
    // Position and velocity are both in the emitter's frame, as the draw puts the position through
    // its matrix, so the direction has to be given in that frame too.
    Vector3f v = {-direction.x, 0, -direction.z};
    Vec3Normalize(v);
    v.x += UniformDraw() * 0.4f - 0.2f;
    v.y += UniformDraw() * 0.2f - 0.1f;
    v.z += UniformDraw() * 0.4f - 0.2f;
    p->velocity = v;
    p->gravity = 0;
    p->age = 0;
    p->life = static_cast<int32_t>(UniformDraw() * 10 + 30);
}

void CParticlePool::EmitFlash(const Matrix4& placement, float size) {
    Particle* p = TakeSlot();
    if (p == nullptr) return;
    p->kind = kParticleFlash;
    // The placement is copied, so the caller's matrix may change or go away afterwards.
    p->matrix = placement;
    p->frames = kFlashFrames;
    p->frameCount = 10;
    p->mesh = kFlashFrames[0];
    p->position = p->velocity = {};
    p->gravity = 0;
    p->baseSize = p->size = size;
    p->age = 0;
    p->life = 10;
}

void CParticlePool::Update() {
    for (Particle& p : slots_) {
        if (p.kind == kParticleFree) continue;
        // Dust grows from its base size with age: a base of 1.2 at age 10 gives 1.6. Setting the
        // size from the base each time keeps the growth linear.
        if (p.kind == kParticleDust) p.size = static_cast<float>(p.age) * 0.04f + p.baseSize;
        p.position = p.position + p.velocity;
        ++p.age;
        p.velocity.y -= p.gravity;
        // A particle survives the update in which its age equals its life, so a life of 10 is
        // freed by the 11th update.
        if (p.age > p.life) {
            p.kind = kParticleFree;
            --liveCount_;
        }
    }
}

// Ascending sort key, the lowest index first on ties; keys at or past the limit never
// qualify and leave slot 0 in their places at the end, as a selection over the slots would.
void CParticlePool::Sort() {
    int listed = 0;
    for (int i = 0; i < kParticleSlots; ++i)
        if (slots_[i].kind > 0 && slots_[i].sortKey < kSortKeyLimit) drawList_[listed++] = int16_t(i);
    // The indexes were listed in ascending order, so a stable sort is what keeps the lower slot
    // first on equal keys.
    std::stable_sort(drawList_, drawList_ + listed, [this](int16_t a, int16_t b) {
        return slots_[a].sortKey < slots_[b].sortKey;
    });
    // With 5 live particles of which 3 have keys below the limit, places 3 and 4 become 0. The
    // clamp keeps the end of the fill from falling before its start or past the array.
    std::fill(drawList_ + listed, drawList_ + std::clamp(liveCount_, listed, kParticleSlots), int16_t(0));
}

void CParticlePool::DrawParticle(Particle& p, const Matrix4& base) {
    // Spreads the frames evenly over the life: dust with 15 frames and a life of 30 shows frame 15
    // * 7 / 30 = 3 at age 7. At age 30 the quotient is 15, hence the limit to the last frame. A
    // life of zero skips the division and shows the last frame.
    if (IsAnimated(p.kind) && p.life > 0)
        p.mesh = p.frames[std::min(p.frameCount * p.age / p.life, p.frameCount - 1)];
    else if (IsAnimated(p.kind))
        p.mesh = p.frames[p.frameCount - 1];
    switch (p.kind) {
    case kParticleFloating:
        // Translating before scaling makes the size act on the mesh about its own place and not on
        // its distance from the origin.
        LoadTopMatrix(base);
        TranslateMatrixV(p.position);
        ScaleMatrixUniform(p.size);
        StoreTopMatrix(&p.matrix);
        DrawBillboard(p);
        break;
    case kParticleExhaust:
    case kParticleDust:
    case kParticleFollowing: {
        // The world point already carries the emitter: place it from the draw's own start.
        const Vector3f world = Vec3TransformPoint(p.position, *p.emitter);
        LoadTopMatrix(base);
        TranslateMatrixV(world);
        ScaleMatrixUniform(p.size);
        StoreTopMatrix(&p.matrix);
        DrawBillboard(p);
        break;
    }
    case kParticleMark: {
        const Vector3f world = Vec3TransformPoint(p.position, p.matrix);
        PushMatrix();
        LoadTopMatrix(base);
        TranslateMatrixV(world);
        MultTopMatrix(g_camera.billboard);
        // AddQuad transforms its corners by the top matrix at once, so the whole placement has to
        // be on the stack before this call and can be popped after it.
        GetQuadMarksA().AddQuad(0);
        p.drawnPosition = world;
        p.sortKey = world.z;
        PopMatrix();
        break;
    }
    case kParticleFlash:
        // A flash replaces the top with its own matrix, so neither the draw's base nor the
        // camera's billboard turn is applied.
        LoadTopMatrix(p.matrix);
        QueueMesh(p.mesh);
        break;
    default:
        break;
    }
}

void CParticlePool::Draw() {
    Sort();
    PushMatrix();
    // A copy is needed because DrawParticle overwrites the top matrix, and each particle has to
    // start again from the caller's.
    const Matrix4 base = *GetTopMatrix();
    for (int i = 0; i < liveCount_ && i < kParticleSlots; ++i) DrawParticle(slots_[drawList_[i]], base);
    PopMatrix();
}

// Freeing by kind is enough, since the other fields of a free slot are not used for drawing and
// the emitters fill in what their kind needs.
void CParticlePool::Clear() {
    for (Particle& p : slots_) p.kind = kParticleFree;
    liveCount_ = 0;
}

void UpdateRaceParticles() {
    g_boostParticles.Update();
    g_wheelParticles.Update();
    g_flashParticles.Update();
}

void DrawRaceParticles() {
    g_boostParticles.Draw();
    g_wheelParticles.Draw();
    g_flashParticles.Draw();
}

void ClearRaceParticles() {
    g_boostParticles.Clear();
    g_wheelParticles.Clear();
    g_flashParticles.Clear();
}
