// The CPU driver's rules and the racer's remote and label operations, as tables of cases, on a
// straight fixture route: section i is the line across x = 100 i, end A at z = +300.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/control_mapping.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "race/car/racer.h"
#include "race/course/course_cpu_tables.h"
#include "race/car/car_physics_sounds.h"
#include "sound/sound_manager.h"
#include "support/render_fixture.h"
#include "support/sound/effect_samples.h"
#include "unit/race/car/car_driving_harness.h"
#include "unit/sound/sound_fixture.h"

namespace {

constexpr double kKmh = 1 / 3.6;
constexpr float kPi = 3.14159265358979f;
constexpr int kSections = 142;

class CpuDriver : public testing::Test {
protected:
    void SetUp() override {
        saved_ = g_optionData;
        options_.SetDefaults();
        options_.SetDifficulty(1);
        g_optionData = &options_;
        g_gameState.course = 0;
        g_gameState.machine = 0;
        for (int i = 0; i < kSections; ++i) {
            const float x = 100.0f * i;
            sections_.push_back({i, i == 0 ? 0.1f : 0.0f, {x, 0, 300}, {x, 0, -300}});
        }
        racer_ = std::make_unique<CRacer>();
        Init(0, 3);
    }
    void TearDown() override { g_optionData = saved_; }

    void Init(int type, int id, int kind = kDriverCpu) {
        const float start[3] = {-50, 0, 0};
        racer_->Init(type, id, "CPU", kind, 3, start, -kPi / 2, nullptr, sections_.data(), 1,
                     sections_.data(), kSections);
    }
    CCarState& Car() { return racer_->car; }
    // A car past its first 1500 steps, at this speed on this section.
    void Drive(double kmh, int32_t section, int32_t startCounter = 0) {
        Car().speed = kmh * kKmh;
        Car().currentSection = section;
        racer_->startCounter = startCounter;
    }

    COptionData options_{};
    COptionData* saved_ = nullptr;
    std::vector<CourseSection> sections_;
    std::unique_ptr<CRacer> racer_;
};

TEST_F(CpuDriver, ThrottleFromStandingCourseMachineAndDifficulty) {
    struct Case {
        int standing, course, machine, difficulty, type;
        float throttle;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0.88f * 0.9f},
        {7, 2, 0, 0, 0, 0.5f * 0.8f * 0.75f},
        {3, 1, 9, 2, 0, 0.79f * 0.9f * 1.02f * 1.2f},  // the game state's machine counts
        {4, 4, 4, 1, 0, 0.7f * 0.9f * 0.87f},
        {4, 5, 4, 1, 0, 0.7f * 0.9f},                   // no machine factor off courses 1 and 4
        {0, 10, 0, 2, 0, 0.88f * 0.94f * 1.2f},         // the most below the hardest difficulty
        {2, 11, 0, 1, 0, 0.82f * 0.92f},
        {0, 0, 0, 1, 3, 0.88f * 0.9f * 0.9f},           // type 3 holds back
    };
    for (const Case& c : cases) {
        g_gameState.course = c.course;
        g_gameState.machine = c.machine;
        options_.SetDifficulty(c.difficulty);
        Init(c.type, 3);
        Car().standing = c.standing;
        Drive(150, -1);
        racer_->CpuThrottle();
        EXPECT_NEAR(Car().throttle, c.throttle, 1e-5f)
            << "standing " << c.standing << " course " << c.course << " machine " << c.machine
            << " difficulty " << c.difficulty << " type " << c.type;
        EXPECT_LE(Car().throttle, 1.0f);
        EXPECT_EQ(Car().brake, 0.0f);
    }
}

TEST_F(CpuDriver, HardestDifficultyAndTypeNineDrawEachStepFromTheGameRandom) {
    struct Case {
        int difficulty, type;
        float scale;
    };
    for (const Case& c : {Case{3, 0, 1.0f}, Case{1, 9, 1.0f}, Case{3, 3, 0.9f}}) {
        options_.SetDifficulty(c.difficulty);
        Init(c.type, 2);
        std::vector<float> seen;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            GameSrand(seed);
            const float expected = static_cast<float>(GameRand() % 20) * 0.02f + 0.8f;
            GameSrand(seed);
            Drive(150, -1);
            racer_->CpuThrottle();
            EXPECT_NEAR(Car().throttle, expected * c.scale, 1e-6f) << c.type;
            EXPECT_GE(Car().throttle, 0.8f * c.scale - 1e-6f);
            EXPECT_LE(Car().throttle, 1.18f * c.scale + 1e-6f);
            seen.push_back(Car().throttle);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 5);
    }
}

TEST_F(CpuDriver, AutopilotAndTheStartCounterGiveFullThrottle) {
    Car().standing = 7;
    Car().autopilot = 1;
    Drive(150, -1);
    racer_->CpuThrottle();
    EXPECT_EQ(Car().throttle, 1.0f);

    Car().autopilot = 0;
    Drive(300, -1, kCpuStartSteps);
    racer_->CpuThrottle();
    EXPECT_EQ(Car().throttle, 1.0f);
    EXPECT_EQ(racer_->startCounter, kCpuStartSteps - 1);
    // A slow car keeps counting down past 0.
    Drive(80, -1, 0);
    racer_->CpuThrottle();
    racer_->CpuThrottle();
    EXPECT_EQ(Car().throttle, 1.0f);
    EXPECT_EQ(racer_->startCounter, -2);
    Drive(150, -1, 0);
    racer_->CpuThrottle();
    EXPECT_LT(Car().throttle, 1.0f);
    EXPECT_EQ(racer_->startCounter, 0);
}

TEST_F(CpuDriver, BrakesAtListedSectionsAboveTheirSpeedsButNeverBelow60) {
    // A high-speed brake section that the brake list of some grid leaves out, if any does.
    int machine = -1;
    int32_t highSpeed = g_courseCpuRows[5].highSpeedBrakeSections[0];
    for (int m = 0; m < kMachineTypeCount && machine < 0; ++m) {
        for (int32_t section : g_courseCpuRows[5].highSpeedBrakeSections) {
            bool listed = false;
            for (const int32_t* s = g_cpuBrakeLists[m][5]; s && *s >= 0; ++s) listed |= *s == section;
            if (!listed) {
                machine = m;
                highSpeed = section;
                break;
            }
        }
    }
    const bool alsoListed = machine < 0;
    if (alsoListed) machine = 0;
    const int32_t listed = g_cpuBrakeLists[0][2][0];
    struct Case {
        int course, machine;
        int32_t section;
        double kmh;
        float throttle, brake;
    };
    const Case cases[] = {
        {2, 0, listed, 150, 0, 1},
        {2, 0, listed, 101, 0, 1},
        {2, 0, listed, 99, 1, 0},        // slow cars get full throttle
        {2, 0, listed, 59, 1, 0},
        {5, machine, highSpeed, 510, 0, 1},
        {5, machine, highSpeed, 490, -1, alsoListed ? 1.0f : 0.0f},  // -1: the plain throttle
    };
    for (const Case& c : cases) {
        g_gameState.course = c.course;
        g_gameState.machine = c.machine;
        Init(0, 3);
        Drive(c.kmh, c.section);
        racer_->CpuThrottle();
        SCOPED_TRACE(testing::Message() << "course " << c.course << " section " << c.section
                                        << " at " << c.kmh);
        EXPECT_EQ(Car().brake, c.brake);
        if (c.throttle >= 0) {
            EXPECT_EQ(Car().throttle, c.throttle);
        } else {
            EXPECT_EQ(Car().throttle > 0, c.brake == 0);
        }
    }
    // Below 60 km/h nothing brakes, not even a CPU car on autopilot at a listed section.
    g_gameState.course = 2;
    g_gameState.machine = 0;
    Drive(50, listed, 0);
    racer_->CpuThrottle();
    EXPECT_EQ(Car().throttle, 1.0f);
    EXPECT_EQ(Car().brake, 0.0f);
}

TEST_F(CpuDriver, SteerTargetLooksAheadByTypeAndSpeedWithCapsOnlyAtACounterOfZero) {
    struct Case {
        int type;
        double kmh;
        int32_t counter, current, target;
    };
    const Case cases[] = {
        {0, 100, 0, 10, 12},   {0, 100, 5, 10, 14},  {0, 100, -5, 10, 14}, {0, 250, 0, 10, 13},
        {0, 40, 0, 10, 10},    {0, 540, 0, 10, 16},  {1, 100, 5, 10, 14},  {9, 350, 0, 10, 17},
        {10, 450, 0, 10, 15},  {0, 100, 5, 140, 2},  {0, 40, 0, -1, 0},    {10, 100, 5, 10, 13},
    };
    for (const Case& c : cases) {
        Init(c.type, 3);
        Drive(c.kmh, c.current, c.counter);
        racer_->CpuSteerTarget();
        EXPECT_EQ(racer_->targetSection, c.target)
            << "type " << c.type << " at " << c.kmh << " counter " << c.counter << " from " << c.current;
    }
}

TEST_F(CpuDriver, SteeringWrapsAndIsClampedOnlyBelow75) {
    struct Case {
        float targetAngle, heading;
        double kmh;
        int32_t form;
        float steering;
    };
    const float lock0 = 22 * kPi / 180, lock1 = 9 * kPi / 180;
    const Case cases[] = {
        {-3.0f, 3.0f, 100, 0, 2 * kPi - 6.0f},
        {1.0f, 0, 100, 0, 1.0f},
        {1.0f, 0, 50, 0, lock0},
        {-1.0f, 0, 50, 1, -lock1},
        {0.1f, 0, 50, 0, 0.1f},
    };
    for (const Case& c : cases) {
        Init(0, 3);
        Drive(c.kmh, 10, 5);
        Car().form = c.form;
        Car().attitude.y = c.heading;
        Car().position = {0, 0, 0};
        // The lane point the target vector points away from.
        float* lane = racer_->lanePoints[14];
        lane[0] = -100 * std::sin(c.targetAngle);
        lane[1] = 0;
        lane[2] = -100 * std::cos(c.targetAngle);
        racer_->CpuSteerTarget();
        ASSERT_EQ(racer_->targetSection, 14);
        EXPECT_NEAR(racer_->targetAngle, c.targetAngle, 1e-5f);
        EXPECT_NEAR(Car().steeringInput, c.steering, 1e-5f) << c.targetAngle << " at " << c.kmh;
    }
}

TEST_F(CpuDriver, BoostDecisions) {
    const int32_t boost = g_courseCpuRows[0].boostSection;
    struct Case {
        int type;
        uint8_t startPassed;
        int32_t section, boostCounter, secondStage;
        uint8_t before, event;
    };
    const Case cases[] = {
        {0, 1, boost, 0, 0, 0, 1},
        {0, 0, boost, 0, 0, 1, 1},   // nothing decided before the start is passed
        {0, 0, boost, 0, 0, 0, 0},
        {0, 1, boost, 5, 0, 1, 0},   // no new boost while one runs
        {0, 1, 20, 181, 0, 0, 1},    // the second stage
        {0, 1, 20, 180, 0, 0, 0},
        {0, 1, 20, 190, 3, 1, 0},
        {4, 1, 20, 181, 0, 0, 0},    // one stage only
        {10, 1, boost, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Init(c.type, 3);
        Drive(300, c.section, 0);
        Car().startPassed = c.startPassed;
        Car().boostCounter = c.boostCounter;
        Car().secondStageCounter = c.secondStage;
        Car().boostEvent = c.before;
        racer_->CpuBoostDecision();
        EXPECT_EQ(Car().boostEvent, c.event) << "type " << c.type << " section " << c.section
                                             << " counter " << c.boostCounter;
    }
}

TEST_F(CpuDriver, ModeDecisions) {
    g_gameState.course = 3;
    const int32_t boost = g_courseCpuRows[3].boostSection;
    const int32_t second = g_courseCpuRows[3].secondBoostSection;
    struct Case {
        int type;
        int32_t form;
        double kmh;
        float steering;
        int32_t straight, steeringCount, section, boostCounter;
        uint8_t transform, boostEvent;
        int32_t straightAfter, steeringAfter;
    };
    const Case cases[] = {
        {0, 1, 150, 0, 0, 0, 20, 0, 1, 0, 0, 0},        // slow in the fast form
        {0, 1, 150, 0, 0, 0, 20, 9, 0, 0, 0, 0},        // not while boosting
        {0, 1, 250, 0.05f, 0, 30, 20, 0, 1, 0, 0, 0},   // steering too long
        {0, 1, 250, 0.05f, 0, 10, 20, 0, 0, 0, 0, 11},
        {0, 0, 250, 0.0f, 10, 0, 20, 0, 1, 0, 0, 0},    // a long straight
        {0, 0, 250, 0.0f, 5, 0, 20, 0, 0, 0, 6, 0},
        {0, 0, 220, 0.0f, 10, 0, 20, 0, 0, 0, 11, 0},   // straight, but not fast enough
        {0, 0, 150, 0.005f, 3, 0, boost - 1, 0, 1, 0, 0, 0},  // ready for the boost section
        {0, 1, 250, 0.0f, 0, 0, second, 0, 0, 1, 0, 0},
        {3, 0, 250, 0.0f, 10, 0, boost - 1, 0, 0, 0, 10, 0},  // no forms: nothing decided
    };
    for (const Case& c : cases) {
        Init(c.type, 3);
        Drive(c.kmh, c.section, 0);
        Car().startPassed = 1;
        Car().form = c.form;
        Car().steeringInput = c.steering;
        Car().boostCounter = c.boostCounter;
        racer_->straightCounter = c.straight;
        racer_->steeringCounter = c.steeringCount;
        racer_->CpuModeDecision();
        SCOPED_TRACE(testing::Message() << "type " << c.type << " form " << c.form << " at "
                                        << c.kmh << " section " << c.section);
        EXPECT_EQ(Car().transformEvent, c.transform);
        EXPECT_EQ(Car().boostEvent, c.boostEvent);
        EXPECT_EQ(racer_->straightCounter, c.straightAfter);
        EXPECT_EQ(racer_->steeringCounter, c.steeringAfter);
    }
}

TEST_F(CpuDriver, LanesSpreadTheIdsAcrossTheRoad) {
    // Across each line from end A (z +300) to end B: z = −offset.
    const float course0[8] = {-2.5f, 1.0f, -0.5f, 19.5f, -14.0f, 12.5f, -11.0f, 15.5f};
    for (int id = 0; id < 8; ++id) {
        Init(0, id);
        for (int i : {0, 7, kSections - 1}) {
            EXPECT_NEAR(racer_->lanePoints[i][0], 100.0f * i, 1e-3f);
            EXPECT_NEAR(-racer_->lanePoints[i][2], course0[id], 1e-4f) << "id " << id;
        }
    }
    g_gameState.course = 2;  // lane base 20
    Init(0, 3);
    EXPECT_NEAR(-racer_->lanePoints[5][2], 24.5f, 1e-4f);
    Init(0, 4);
    EXPECT_NEAR(-racer_->lanePoints[5][2], -19.0f, 1e-4f);
}

TEST_F(CpuDriver, InitPreparesTheRacerForTheRace) {
    g_gameState.transmission = 0;
    racer_->targetSection = 40;
    racer_->straightCounter = 7;
    Init(5, 0, kDriverLocal);
    EXPECT_EQ(racer_->machineType, 5);
    EXPECT_EQ(racer_->targetSection, 1);
    EXPECT_EQ(racer_->straightCounter, 0);
    EXPECT_EQ(racer_->startCounter, kCpuStartSteps);
    EXPECT_EQ(Car().transmission, 0);
    EXPECT_EQ(Car().nextCheckpoint, 1);
    EXPECT_EQ(Car().sectionCount, kSections);
    Init(5, 1, kDriverCpu);
    EXPECT_EQ(Car().transmission, 1);
    EXPECT_EQ(Car().standing, 6);
}

TEST_F(CpuDriver, LocalSteeringFromTheInputRecordTurnsTheOtherWay) {
    Init(0, 0, kDriverLocal);
    g_inputRecord = {};
    g_inputRecord.steering = 0.5f;
    g_inputRecord.throttle = 0.25f;
    g_inputRecord.boostEvent = 1;
    racer_->Step();
    EXPECT_NEAR(Car().steeringInput, -0.5f * 22 * kPi / 180, 1e-6f);
    EXPECT_EQ(Car().throttle, 0.25f);
    EXPECT_EQ(Car().boostEvent, 1);
    g_inputRecord = {};
}

// The steering and form codes set the copy's controls; the boost code decides its boost in
// its next step, whatever its own stock, cooldown and count.
TEST_F(CpuDriver, RemoteInputCodes) {
    const float lock = 22 * kPi / 180;
    const int32_t length = g_machineSpecs[0].boostLength;
    struct Case {
        int32_t direction = 0, remoteForm = 1, carForm = 1, boostCode = 0, boostCounter = 0,
                secondStage = 0;
        int32_t stock = 3, cooldown = 0, type = 0;
        float steering = 0;
        uint8_t transform = 0;
        bool boosting = false, secondStageAfter = false;
    };
    const Case cases[] = {
        {.direction = 1, .remoteForm = 0, .carForm = 0, .steering = lock},
        {.direction = 2, .remoteForm = 0, .carForm = 0, .steering = -lock},
        {.direction = 3, .remoteForm = 0, .carForm = 0},
        {.remoteForm = 1, .carForm = 0, .transform = 1},
        {.remoteForm = 0, .carForm = 1, .transform = 1},
        // Forms 2 and 3 follow the boost, which ends with the code.
        {.remoteForm = 0, .carForm = 2, .boostCounter = 5},
        {.boostCode = 1, .boosting = true},
        {.boostCode = 1, .boostCounter = 5, .boosting = true},
        {.boostCode = 2, .boostCounter = 181, .boosting = true, .secondStageAfter = true},
        {.boostCode = 2, .boostCounter = 5, .secondStage = 3, .boosting = true, .secondStageAfter = true},
        {.boostCode = 0, .boostCounter = 0, .secondStage = 3},
        {},
        // A boost form is the boost code's to reach: only the form it starts from is taken.
        {.remoteForm = 2, .carForm = 1, .boostCode = 1, .boosting = true},
        {.remoteForm = 3, .carForm = 1, .boostCode = 2, .boostCounter = 5, .boosting = true, .secondStageAfter = true},
        {.remoteForm = 2, .carForm = 0, .boostCode = 1, .transform = 1, .boosting = true},
        {.remoteForm = 3, .carForm = 2, .boostCode = 2, .boostCounter = 181, .boosting = true, .secondStageAfter = true},
        // The owner's code, not the copy's count: the second stage before the copy's threshold,
        // and no end at the copy's own length.
        {.remoteForm = 2, .carForm = 2, .boostCode = 2, .boostCounter = 180, .boosting = true, .secondStageAfter = true},
        {.remoteForm = 2, .carForm = 2, .boostCode = 1, .boostCounter = length, .boosting = true},
        {.remoteForm = 3, .carForm = 3, .boostCode = 2, .boostCounter = length, .secondStage = 40, .boosting = true, .secondStageAfter = true},
        // Nor its own stock or cooldown.
        {.boostCode = 1, .stock = 0, .boosting = true},
        {.boostCode = 1, .cooldown = 300, .boosting = true},
        {.boostCode = 2, .stock = 0, .cooldown = 300, .boosting = true, .secondStageAfter = true},
        // A machine without a boost has none to follow; one without a second stage boosts on.
        {.remoteForm = 0, .carForm = 0, .boostCode = 1, .type = 10},
        {.boostCode = 2, .type = 8, .boosting = true},
    };
    for (const Case& c : cases) {
        Init(c.type, 2, kDriverRemote);
        Car().form = c.carForm;
        Car().boostCounter = c.boostCounter;
        Car().secondStageCounter = c.secondStage;
        Car().boostLength = g_machineSpecs[c.type].boostLength;
        Car().boostsRemaining = c.stock;
        Car().boostCooldown = c.cooldown;
        Car().speed = g_machineSpecs[c.type].boostMinimumSpeed + 10;
        CRaceSlot slot{};
        slot.steeringDirection = c.direction;
        slot.machineForm = c.remoteForm;
        slot.boostCode = c.boostCode;
        racer_->ApplyRemoteInput(slot);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " direction " << c.direction << " forms "
                                        << c.remoteForm << "/" << c.carForm << " code " << c.boostCode
                                        << " counters " << c.boostCounter << "/" << c.secondStage
                                        << " stock " << c.stock << " cooldown " << c.cooldown);
        EXPECT_NEAR(Car().steeringInput, c.steering, 1e-6f);
        EXPECT_EQ(Car().transformEvent, c.transform);
        Car().Step();
        EXPECT_EQ(Car().HasBoostRunning(), c.boosting);
        EXPECT_EQ(Car().secondStageCounter > 0, c.secondStageAfter);
    }
}

// An owner and its remote copy on another game, both starting as the owner drives at speed.
struct OwnerAndCopy {
    explicit OwnerAndCopy(const CCarState& atSpeed) {
        owner.car = atSpeed;
        copy.car = atSpeed;
        copy.car.carId = 1;
        copy.car.driverKind = kDriverRemote;
    }
    // One step of the copy on the packet it holds, as the race steps a remote racer.
    void StepCopy(const CRaceSlot& held) {
        copy.ApplyRemoteInput(held);
        copy.Step();
        copy.SmoothRemoteState(held);
    }
    CRacer owner, copy;
};

// A car of the type on the start straight, past the speed its boost needs.
CCarState AtBoostSpeed(const DrivingHarness& harness, int type) {
    CCarState car;
    harness.PlaceCar(car, 0, type, kDriverLocal);
    while (car.speed < g_machineSpecs[type].boostMinimumSpeed + 10) {
        harness.Step(car, {.throttle = 1});
        harness.KeepOnStartStraight(car);
    }
    return car;
}

// An owner's boost and its remote copy, fed the owner's packets as they come in bursts: the
// packet of the step before, read at the steps a cycle of gaps gives from `offset` on.
struct BoostOwner {
    int type;
    int transformToBoost;  // steps from the transform into form 1 to the boost
    int lateSecondStage;   // steps past the threshold before the second stage is asked for
};
constexpr int kMostStepsBehind = 3;

// The first rule the copy broke, at which step; empty when it kept them all. The owner ends in
// form 0 again after its boost.
std::string FollowOwnersBoost(const DrivingHarness& harness, const CCarState& atSpeed,
                              const BoostOwner& o, const std::vector<int>& gaps, int offset) {
    const MachineSpec& spec = g_machineSpecs[o.type];
    const bool twoStages = spec.boostKind == kBoostKindTwoStage;
    OwnerAndCopy cars(atSpeed);
    CRacer &owner = cars.owner, &copy = cars.copy;
    const CCarState& c = owner.car;
    CRaceSlot sent = owner.PacketState(), held = sent;
    int nextRead = offset, gap = 0, code2Steps = 0, boostEnded = -1;
    int ownerSecondStages = 0, copySecondStages = 0;
    const int transformAt = 5, boostAt = transformAt + o.transformToBoost;
    for (int step = 0; boostEnded < 0 || step < boostEnded + 40; ++step) {
        if (step == 2000) return "the owner's boost never ended";
        CarControls controls = {.throttle = 1};
        controls.transform = step == transformAt || (boostEnded >= 0 && step == boostEnded + 20);
        controls.boost = step == boostAt || (twoStages && c.secondStageCounter == 0 &&
                                             c.boostCounter == spec.secondStageThreshold + o.lateSecondStage);
        const bool ownerWasBoosting = c.HasBoostRunning();
        const bool ownerWasSecond = c.secondStageCounter > 0, copyWasSecond = copy.car.secondStageCounter > 0;
        harness.Step(owner.car, controls);
        harness.KeepOnStartStraight(owner.car);
        if (ownerWasBoosting && !c.HasBoostRunning()) boostEnded = step;
        if (step == nextRead) {
            held = sent;
            nextRead += gaps[gap++ % gaps.size()];
        }
        sent = owner.PacketState();
        cars.StepCopy(held);
        harness.KeepOnStartStraight(copy.car);

        ownerSecondStages += !ownerWasSecond && c.secondStageCounter > 0;
        copySecondStages += !copyWasSecond && copy.car.secondStageCounter > 0;
        code2Steps = held.boostCode == 2 ? code2Steps + 1 : 0;
        const std::string at = " at step " + std::to_string(step);
        if (spec.formKind == kFormKindToggle && IsBoostForm(c.form) && held.machineForm != 0 &&
            copy.car.form == 0)
            return "form 0 while the owner is in form " + std::to_string(c.form) + at;
        // Its own boost may end a step or two after its owner's, as it started.
        if (held.boostCode != 0 && c.HasBoostRunning() && !copy.car.HasBoostRunning())
            return "no boost while the owner boosts" + at;
        if (code2Steps > kMostStepsBehind && c.secondStageCounter > 0 && copy.car.secondStageCounter == 0)
            return "no second stage while the owner's runs" + at;
    }
    if (c.boostsUsed != 1 || copy.car.boostsUsed != 1) return "boosts used other than once";
    if (ownerSecondStages != (twoStages ? 1 : 0) || copySecondStages != ownerSecondStages)
        return "second stages " + std::to_string(copySecondStages) + " for the owner's " +
               std::to_string(ownerSecondStages);
    // The form changes between 0 and 1 still follow.
    if (c.form != 0 || copy.car.form != 0) return "not back in form 0 with its owner";
    return "";
}

// Packets one every 1 to 4 steps, the boost's first packet among those read or not. A copy of
// a machine that boosts from its transformed form never drops to form 0 once it has heard its
// owner leave it; every copy boosts while the packets it holds say its owner boosts, and takes
// the second stage within the steps it is behind.
TEST(RemoteBoost, TheCopyBoostsWithItsOwnerWhicheverPacketsItReads) {
    const BoostOwner owners[] = {
        {0, 20, 0}, {0, 20, 7}, {0, 1, 0}, {2, 20, 0}, {2, 2, 5},  // two stages, from form 1
        {8, 20, 0}, {8, 1, 0},                                        // one stage, from form 1
        {4, 20, 0}, {3, 20, 0},  // the boost form only, and no forms: as before
    };
    const std::vector<std::vector<int>> readGaps = {{1}, {2}, {3}, {4}, {1, 4, 2, 3}, {4, 1, 1, 3}};
    const DrivingHarness harness(2);
    g_inputRecord = {};
    for (const BoostOwner& o : owners) {
        const CCarState atSpeed = AtBoostSpeed(harness, o.type);
        for (const std::vector<int>& gaps : readGaps)
            for (int offset = 0; offset < 4; ++offset)
                EXPECT_EQ(FollowOwnersBoost(harness, atSpeed, o, gaps, offset), "")
                    << "type " << o.type << ", transform to boost " << o.transformToBoost
                    << ", second stage late by " << o.lateSecondStage << ", read gaps "
                    << testing::PrintToString(gaps) << " from step " << offset;
    }
}

// A race's worth of an owner's boosts and its remote copy on another game, which steps
// `copySteps` times to each ten steps of its owner and reads the newest packet before each of
// its steps. The owner takes five boosts, past the stock it starts with: its laps refill it as
// it crosses the start line, a lap in some 25 seconds. A machine with forms goes back to form 0
// between its boosts.
struct RaceBoosts {
    int type;
    int lateSecondStage;  // steps past the threshold before the second stage is asked for
};
constexpr int kRaceBoosts = 5;
constexpr int kLapSteps = 1500;  // about a lap of a course

// What the copy got wrong, boost by boost; empty when it showed every boost as its owner's code
// said.
std::string FollowOwnersRace(const DrivingHarness& harness, const CCarState& atSpeed,
                             const RaceBoosts& o, int copySteps) {
    const MachineSpec& spec = g_machineSpecs[o.type];
    const bool twoStages = spec.boostKind == kBoostKindTwoStage, forms = spec.formKind == kFormKindToggle;
    OwnerAndCopy cars(atSpeed);
    CRacer &owner = cars.owner, &copy = cars.copy;
    const CCarState& c = owner.car;
    CRaceSlot sent = owner.PacketState(), held = sent;
    int credit = 0, boosts = 0, endings = 0, ended = -1, lastLap = 0, copyBoosts = 0;
    // Per boost the copy's steps without a boost under a boost code, with one under code 0, and
    // from the first second-stage code it read to its second stage; its stock as the boost came.
    struct Shown {
        int behind = 0, over = 0, toSecondStage = -1, stock = 0;
        bool secondStage = false;
    };
    Shown shown[kRaceBoosts + 1];
    int heard = 0;  // the boosts whose code the copy has read
    for (int step = 0; endings < kRaceBoosts || step < ended + 40; ++step) {
        if (step == 40000) return "the owner took " + std::to_string(boosts) + " boosts";
        // The copy's steps run while its owner takes this one: the newest packet it has is the
        // one its owner sent after the step before.
        for (credit += copySteps; credit >= 10; credit -= 10) {
            const int32_t code = held.boostCode;
            held = sent;
            if (code == 0 && held.boostCode != 0 && heard < kRaceBoosts) shown[++heard].stock = copy.car.boostsRemaining;
            Shown& now = shown[heard];
            if (held.boostCode == 2 && now.toSecondStage < 0) now.toSecondStage = 0;
            const bool copyWasBoosting = copy.car.HasBoostRunning();
            cars.StepCopy(held);
            copyBoosts += !copyWasBoosting && copy.car.HasBoostRunning();
            now.behind += held.boostCode != 0 && !copy.car.HasBoostRunning();
            now.over += held.boostCode == 0 && copy.car.HasBoostRunning();
            now.secondStage = now.secondStage || (now.toSecondStage >= 0 && copy.car.secondStageCounter > 0);
            if (held.boostCode == 2 && !now.secondStage) ++now.toSecondStage;
        }
        const bool ready = !c.HasBoostRunning() && c.boostCooldown == 0 && c.boostsRemaining > 0 &&
                           boosts < kRaceBoosts && (ended < 0 || step > ended + 60);
        CarControls controls = {.throttle = 1};
        controls.transform = forms && c.formChangeRemaining == 0 &&
                             ((ready && c.form == 0) || (ended >= 0 && step == ended + 20 && c.form == 1));
        controls.boost = (ready && c.form == spec.boostForm && c.formChangeRemaining == 0) ||
                         (twoStages && c.secondStageCounter == 0 &&
                          c.boostCounter == spec.secondStageThreshold + o.lateSecondStage);
        const bool wasBoosting = c.HasBoostRunning();
        harness.Step(owner.car, controls);
        // The treadmill takes the owner back behind the start line, once a lap's time has passed
        // as if round the course: every checkpoint of the lap passed, so that crossing the line
        // is its next lap.
        const CCarState::Vector3 before = c.position;
        harness.KeepOnStartStraight(owner.car);
        if ((c.position.x != before.x || c.position.z != before.z) && step - lastLap >= kLapSteps)
            owner.car.nextCheckpoint = 0;
        if (c.lapEvent) lastLap = step;
        boosts += !wasBoosting && c.HasBoostRunning();
        if (wasBoosting && !c.HasBoostRunning()) ended = step, ++endings;
        sent = owner.PacketState();
    }
    std::string wrong;
    for (int b = 1; b <= kRaceBoosts; ++b) {
        const Shown& s = shown[b];
        const std::string boost = "; boost " + std::to_string(b) + " (the copy's stock " + std::to_string(s.stock) + "): ";
        if (s.behind > kMostStepsBehind) wrong += boost + std::to_string(s.behind) + " steps without it";
        if (s.over > kMostStepsBehind) wrong += boost + std::to_string(s.over) + " steps past its end";
        if (twoStages && s.toSecondStage < 0) wrong += boost + "no second-stage code";
        else if (twoStages && !s.secondStage) wrong += boost + "no second stage";
        else if (s.toSecondStage > kMostStepsBehind)
            wrong += boost + "second stage " + std::to_string(s.toSecondStage) + " steps late";
    }
    if (heard != kRaceBoosts || copyBoosts != kRaceBoosts)
        wrong += "; " + std::to_string(copyBoosts) + " of " + std::to_string(heard) + " boosts shown";
    if (c.form != 0 || (forms && copy.car.form != 0)) wrong += "; not back in form 0 with its owner";
    return wrong.empty() ? wrong : wrong.substr(2);
}

// Every machine that boosts, on a copy slower, as fast and faster than its owner: every boost
// of the race shows, in step with its owner's code, its second stage at once.
TEST(RemoteBoost, EveryBoostOfARaceShowsWhateverTheCopysStepsAndStock) {
    const RaceBoosts owners[] = {{0, 0}, {0, 9}, {1, 0}, {2, 0}, {2, 5}, {3, 0}, {4, 0},
                                 {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
    const DrivingHarness harness(2);
    g_inputRecord = {};
    for (const RaceBoosts& o : owners) {
        const CCarState atSpeed = AtBoostSpeed(harness, o.type);
        for (int copySteps : {7, 10, 14})
            EXPECT_EQ(FollowOwnersRace(harness, atSpeed, o, copySteps), "")
                << "type " << o.type << ", second stage late by " << o.lateSecondStage << ", "
                << copySteps << " copy steps to 10";
    }
}

// The boost thrust is the player's own sound: a remote copy's boost ending on the player's
// screen leaves it playing, where the player's own boost ending stops it.
class BoostThrust : public StartedSound {};

TEST_F(BoostThrust, OnlyThePlayersOwnBoostEndStopsIt) {
    Start();
    const DrivingHarness harness(2);
    g_inputRecord = {};
    g_gameState.playerRacer = 0;
    const std::vector<int16_t> thrust = testing_support::EffectSamples(kBoostThrustSound);
    for (const bool remoteEnds : {true, false}) {
        SCOPED_TRACE(remoteEnds ? "a remote copy's boost ends" : "the player's boost ends");
        OwnerAndCopy cars(AtBoostSpeed(harness, 0));
        CCarState& ending = remoteEnds ? cars.copy.car : cars.owner.car;
        // Started as a copy starts one, the shortest way to a running boost.
        const int32_t driver = ending.driverKind;
        ending.driverKind = kDriverRemote;
        ending.followedBoostCode = 1;
        ending.Step();
        ASSERT_TRUE(ending.HasBoostRunning());
        StopAllSound();
        Render(4096);

        PlayEffect(kBoostThrustSound);
        if (remoteEnds) {
            ending.followedBoostCode = 0;
            ending.Step();
        } else {
            ending.driverKind = driver;
            harness.Step(ending, {.brake = 1});
        }
        ASSERT_FALSE(ending.HasBoostRunning());
        const std::vector<int16_t> heard = Render(4096);
        bool thrustHeard = true;
        for (size_t i = 0; i < heard.size() && i < thrust.size(); ++i)
            thrustHeard &= std::abs(heard[i] - thrust[i]) <= 1;
        EXPECT_EQ(thrustHeard, remoteEnds);
        StopAllSound();
    }
}

TEST_F(CpuDriver, RemoteStateBlendsAndKeepsWhatDoesNotFit) {
    Init(0, 2, kDriverRemote);
    Car().position = {100, 5, 200};
    CRaceSlot slot{};
    slot.positionX = 200;
    slot.positionZ = 100;
    slot.heading = 1.5f;
    slot.speed = 40;
    slot.nextSectionDistance = 77;
    slot.lap = 2;
    slot.checkpoint = 0;
    slot.courseSection = 141;
    slot.sectionZeroReached = 1;
    racer_->SmoothRemoteState(slot);
    EXPECT_FLOAT_EQ(Car().position.x, 110);
    EXPECT_FLOAT_EQ(Car().position.z, 190);
    EXPECT_FLOAT_EQ(Car().position.y, 5);
    EXPECT_FLOAT_EQ(Car().attitude.y, 1.5f);
    EXPECT_DOUBLE_EQ(Car().speed, 40);
    EXPECT_FLOAT_EQ(Car().nextSectionDistance, 77);
    EXPECT_EQ(Car().laps, 2);
    EXPECT_EQ(Car().nextCheckpoint, 0);
    EXPECT_EQ(Car().currentSection, 141);
    EXPECT_EQ(Car().startPassed, 1);
    EXPECT_EQ(Car().finished, 0);
    // Flags are never cleared from the network.
    slot.sectionZeroReached = 0;
    slot.finished = 1;
    racer_->SmoothRemoteState(slot);
    EXPECT_EQ(Car().startPassed, 1);
    EXPECT_EQ(Car().finished, 1);

    // A peer's section past the table, a checkpoint past the list and motion that is no number.
    for (int32_t section : {kSections, 1023, -1}) {
        slot.courseSection = section;
        slot.checkpoint = 7;
        slot.positionX = std::nanf("");
        slot.speed = INFINITY;
        racer_->SmoothRemoteState(slot);
        EXPECT_EQ(Car().currentSection, 141);
        EXPECT_EQ(Car().nextCheckpoint, 0);
        EXPECT_TRUE(std::isfinite(Car().position.x));
        EXPECT_DOUBLE_EQ(Car().speed, 40);
        Car().previousPosition = Car().position;
        Car().TrackLap();
        EXPECT_TRUE(std::isfinite(Car().nextSectionDistance));
    }
}

class NameLabels : public testing::Test {
protected:
    void SetUp() override {
        renderer_ = std::make_unique<render_test::RecordingRenderer>();
        ASSERT_EQ(renderer_->Init(), 0);
        ASSERT_EQ(main_.Init(16), 1);
        ASSERT_EQ(mirror_.Init(16), 1);
        savedMain_ = g_fontGroups;
        savedMirror_ = g_mirrorFontGroups;
        savedGroup_ = g_stdFontGroup[1];
        g_fontGroups = &main_;
        g_mirrorFontGroups = &mirror_;
        main_.CreateGroup(0, 256, 16);
        g_stdFontGroup[1] = main_.CreateGroup(0, 256, 16);
        mirror_.CreateGroup(0, 256, 16);
    }
    void TearDown() override {
        g_fontGroups = savedMain_;
        g_mirrorFontGroups = savedMirror_;
        g_stdFontGroup[1] = savedGroup_;
        main_.Destroy();
        mirror_.Destroy();
        renderer_.reset();
    }
    std::unique_ptr<render_test::RecordingRenderer> renderer_;
    CFontGroupManager main_, mirror_;
    CFontGroupManager *savedMain_ = nullptr, *savedMirror_ = nullptr;
    int savedGroup_ = -1;
};

TEST_F(NameLabels, SixteenCharactersGetLabelsSeventeenNone) {
    CRacer racer;
    const float start[3] = {0, 0, 0};
    racer.Init(0, 1, "CPU", kDriverCpu, 3, start, 0, nullptr, nullptr, 0, nullptr, 0);
    racer.car.nameLabelHandles[1] = -1;
    for (const std::string& name : {std::string(17, 'N'), std::string()}) {
        racer.CreateNameLabels(name.c_str());
        EXPECT_EQ(racer.car.nameLabelHandles[0], -1) << name.size();
        EXPECT_EQ(racer.car.nameLabelHandles[1], -1) << name.size();
    }
    racer.CreateNameLabels(std::string(16, 'N').c_str());
    EXPECT_EQ(racer.car.nameLabelHandles[0] >> 16, g_stdFontGroup[1]);
    EXPECT_EQ(racer.car.nameLabelHandles[1] >> 16, 0);
    const FontGroup* label = main_.Group(g_stdFontGroup[1]);
    EXPECT_EQ(label->scaleX, 0.5f);
    EXPECT_EQ(label->spacing, -2.0f);
    EXPECT_EQ(label->colour, 0xFFFFFF00u);
    EXPECT_EQ(label->centred, 1);
    const FontGroup* mirrored = mirror_.Group(0);
    EXPECT_EQ(mirrored->scaleX, -0.5f);
    EXPECT_EQ(mirrored->spacing, -3.0f);
}

}  // namespace
