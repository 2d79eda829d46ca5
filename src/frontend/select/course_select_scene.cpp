/*
 * Runs the course choice through three states: a title intro, the choosing itself, and a fade-out
 * that ends the scene. index is the chosen position in g_courseList, and visible holds the five
 * positions around it, one for each slot. A direction press moves these entries along by one slot,
 * and the updates then glide their drawn positions towards the fixed targets. Init must come
 * first, as it loads the miniature pack; exit writes the chosen course into the game state and
 * unloads the pack again.
 */
#include "frontend/select/course_select_scene.h"

#include "app/game_state.h"
#include "frontend/select/carousel.h"
#include "frontend/widgets/menu_input.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kMiniaturePack = 2;
constexpr int32_t kIntroSteps = 110;
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr int kEffectMove = 13, kEffectDecide = 22, kEffectCancel = 101;
constexpr float kHalfPi = 1.5707963f;
constexpr float kTurnPerFrame = 0.002f;
constexpr float kGlide = 0.05f;
constexpr float kSlotX[kVisibleCourses] = {-1600, -800, 0, 800, 1600};
constexpr TextureHandle kBackgroundLeft = MakeTextureHandle(2, 41);
constexpr TextureHandle kBackgroundStrip = MakeTextureHandle(2, 42);
// "COURSE SELECT", one letter picture each.
constexpr IntroLetter kIntroLetters[] = {
    {33, 0, 8},    {36, 24, 16},  {40, 48, 24},  {37, 72, 32},  {38, 96, 40},  {34, 120, 48},
    {38, 154, 54}, {34, 178, 62}, {35, 202, 70}, {34, 226, 78}, {33, 250, 86}, {39, 274, 94}};
constexpr float kIntroLeft = 149;

struct NamePicture {
    int32_t member;  // texture pack 2
    float offset;
};
constexpr NamePicture kNamePictures[kCourseCount] = {
    {43, 192}, {32, 64}, {26, 64}, {23, 64}, {25, 64}, {31, 64},
    {30, 64},  {28, 64}, {27, 64}, {24, 64}, {29, 64}, {54, 192}};

// The drawn position travels with the entry, so the course stays where it is on screen and glides
// to its new slot instead of jumping.
void MoveEntry(CCourseSelectScene& s, int to, int from) {
    s.visible[to] = s.visible[from];
    s.positions[to] = s.positions[from];
}

void StepChoosing(CCourseSelectScene& s) {
    CourseSelectUpdateCarousel();
    if (IsConfirmPress()) {
        PlayEffect(kEffectDecide);
        s.state = kCourseSelectLeaving;
    }
    // A, X and BRAKE count as both: they confirm and then cancel in the same step.
    if (IsCancelPress()) {
        PlayEffect(kEffectCancel);
        s.state = kCourseSelectLeaving;
        s.cancelled = true;
    }
}

}  // namespace

void CourseSelectSceneInit() {
    CCourseSelectScene& s = g_courseSelectScene;
    if (!IsModelPackLoaded(kMiniaturePack)) LoadModelPack(kMiniaturePack);
    s.state = kCourseSelectIntro;
    s.introCounter = s.frameCounter = s.index = 0;
    s.backgroundColour = kClear;
    s.cancelled = false;
    for (int k = 0; k < kVisibleCourses; ++k) {
        // Puts list position 0 in the middle slot, 2, with the last two entries of the list to its
        // left.
        s.visible[k] = WrapIndex(k - 2, kCourseListCount);
        s.targets[k] = {kSlotX[k], 0, 0};
        s.positions[k] = s.targets[k];
    }
    for (int course = 0; course < kCourseCount; ++course) {
        s.nameColours[course] = kClear;
        s.modelAngles[course] = float(course) * kHalfPi;
    }
    ResetCamera();
    g_gameState.scenePhase = kPhaseUpdate;
}

void CourseSelectSceneUpdate() {
    CCourseSelectScene& s = g_courseSelectScene;
    SetCameraMode(kCameraCourseSelect);
    UpdateCamera();
    switch (s.state) {
        case kCourseSelectIntro:
            // The count goes past 110 on the 111th update; the last letter, which starts at 94,
            // has been at full size since 104.
            if (++s.introCounter > kIntroSteps) s.state = kCourseSelectChoosing;
            break;
        case kCourseSelectChoosing: StepChoosing(s); break;
        default:
            StepColorAlpha(s.backgroundColour, -16);
            // Waits for the fade to finish, which relies on StepColorAlpha stopping at zero alpha
            // and leaving the colour bits alone.
            if (s.backgroundColour == kClear) g_gameState.scenePhase = kPhaseExit;
            break;
    }
    ++s.frameCounter;
    for (int k = 0; k < kVisibleCourses; ++k) {
        // Runs in every state and closes a twentieth of the gap per update: from 800 away the
        // first step is 40, the next 38.
        platform::gfx::Vector3& p = s.positions[k];
        const platform::gfx::Vector3& t = s.targets[k];
        p = {p.x + kGlide * (t.x - p.x), p.y + kGlide * (t.y - p.y), p.z + kGlide * (t.z - p.z)};
    }
}

void CourseSelectUpdateCarousel() {
    CCourseSelectScene& s = g_courseSelectScene;
    StepColorAlpha(s.backgroundColour, 16);
    if (IsNewDirectionPress(MenuDirection::kRight)) {
        // The shift must come before the index changes, as it works out the entering course from
        // the old index.
        CourseSelectShiftLeft();
        ++s.index;
        PlayEffect(kEffectMove);
    }
    if (IsNewDirectionPress(MenuDirection::kLeft)) {
        CourseSelectShiftRight();
        --s.index;
        PlayEffect(kEffectMove);
    }
    s.index = WrapIndex(s.index, kCourseListCount);
    // nameColours go by course id, so the list position is translated through g_courseList first.
    const int32_t current = g_courseList[s.index];
    for (int course = 0; course < kCourseCount; ++course)
        StepColorAlpha(s.nameColours[course], course == current ? 4 : -4);
}

void CourseSelectShiftLeft() {
    CCourseSelectScene& s = g_courseSelectScene;
    // Runs upwards so that each entry is copied before it is overwritten; the shift to the right
    // runs downwards for the same reason.
    for (int k = 0; k < kVisibleCourses - 1; ++k) MoveEntry(s, k, k + 1);
    // From index 0 the new centre will be 1 and the rightmost course 1 + 2 = 3, hence the old
    // index + 3.
    s.visible[kVisibleCourses - 1] = WrapIndex(s.index + 3, kCourseListCount);
    // The entering course starts on its slot; otherwise it would begin wherever the entry now in
    // the slot beside it was at that moment.
    s.positions[kVisibleCourses - 1] = s.targets[kVisibleCourses - 1];
}

void CourseSelectShiftRight() {
    CCourseSelectScene& s = g_courseSelectScene;
    for (int k = kVisibleCourses - 1; k > 0; --k) MoveEntry(s, k, k - 1);
    s.visible[0] = WrapIndex(s.index - 3, kCourseListCount);
    s.positions[0] = s.targets[0];
}

void CourseSelectSceneDraw() {
    switch (g_courseSelectScene.state) {
        case kCourseSelectIntro: CourseSelectDrawIntro(); break;
        case kCourseSelectChoosing:
            CourseSelectDrawBackground();
            CourseSelectDrawModels();
            CourseSelectDrawNames();
            break;
        default: CourseSelectDrawBackground(); break;
    }
}

void CourseSelectDrawIntro() {
    DrawIntroLetters(kIntroLetters, g_courseSelectScene.introCounter, kIntroLeft);
}

void CourseSelectDrawBackground() {
    DrawSelectBackground(kBackgroundLeft, kBackgroundStrip, g_courseSelectScene.backgroundColour);
}

void CourseSelectDrawModels() {
    const CCourseSelectScene& s = g_courseSelectScene;
    ApplyCameraTransforms();
    for (int k = 0; k < kVisibleCourses; ++k) {
        const int32_t course = g_courseList[WrapIndex(s.visible[k], kCourseListCount)];
        const CourseMiniature& miniature = g_courseMiniatures[course];
        PushMatrix();
        TranslateMatrix(s.positions[k].x, s.positions[k].y, s.positions[k].z);
        RotateMatrixY(float(s.frameCounter) * kTurnPerFrame + s.modelAngles[course]);
        ScaleMatrixUniform(miniature.scale);
        TranslateMatrix(miniature.offset[0], miniature.offset[1], miniature.offset[2]);
        QueueMesh(MakeMeshId(kMiniaturePack, miniature.member));
        PopMatrix();
    }
}

void CourseSelectDrawNames() {
    const CCourseSelectScene& s = g_courseSelectScene;
    // Offsets count from the left edge of a 640-wide area centred on the screen: at width 1024 a
    // name with offset 64 starts at 192 + 64 = 256.
    const float left = float(g_screenWidth) / 2 - 320, y = 0.75f * float(g_screenHeight);
    for (int course = 0; course < kCourseCount; ++course)
        QueueSprite(MakeTextureHandle(2, kNamePictures[course].member),
                    left + kNamePictures[course].offset, y, 1, 1, 0, 0, 0, s.nameColours[course]);
}

void CourseSelectSceneExit() {
    const CCourseSelectScene& s = g_courseSelectScene;
    // Stored after a cancel too, so the game state then holds the course last shown in the middle.
    g_gameState.course = g_courseList[WrapIndex(s.index, kCourseListCount)];
    if (s.cancelled) {
        g_gameState.nextScene = kSceneMachineSelect;
    } else {
        // Music stops only on the way to the race; a cancel leaves it running.
        StopMusic();
        g_gameState.nextScene = kSceneRace;
    }
    if (IsModelPackLoaded(kMiniaturePack)) UnloadModelPack(kMiniaturePack);
}
