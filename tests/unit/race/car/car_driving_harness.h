// A headless driving fixture: cars placed on a course's start line and driven step by step with
// scripted controls, as the racers would drive them.
#pragma once

#include <vector>

#include "race/car/car_state.h"
#include "race/car/lap_tracker.h"

struct CarControls {
    float steering = 0;
    float throttle = 0;
    float brake = 0;
    bool boost = false;
    bool transform = false;
    bool shiftUp = false;
    bool shiftDown = false;
};

class DrivingHarness {
public:
    explicit DrivingHarness(int course);

    // A car on the start line facing the route, moved `across` units to its right and `along`
    // units forward. Car 0 is the player's racer.
    void PlaceCar(CCarState& car, int id, int type, int driverKind, float across = 0,
                  float along = 0) const;
    // One step of one car: its controls, the physics and the section tracking.
    void Step(CCarState& car, const CarControls& controls) const;
    // Keeps a car on the start straight: once it nears the straight's end it is moved back
    // along it, with everything it carries, so it can run as long as a test needs.
    void KeepOnStartStraight(CCarState& car) const;
    // Grid slot `id` (0 the player's, at the back) and its heading, as the race lays out the grid.
    void GridSlot(int id, float position[3], float* heading) const;
    // Every wheel stands on road or run-off.
    bool AllWheelsOnCourse(const CCarState& car) const;
    // From the start line's centre to the road's right-hand edge.
    float DistanceToRoadEdge() const;

    int course() const { return course_; }
    const std::vector<CourseSection>& sections() const { return sections_; }
    const std::vector<CourseSection>& checkpoints() const { return checkpoints_; }
    float startHeading() const { return startHeading_; }

private:
    // Across the start line, to the right of the route.
    platform::gfx::Vector3 right() const { return {-forward_.z, 0, forward_.x}; }

    int course_;
    platform::gfx::Vector3 start_;
    platform::gfx::Vector3 forward_;
    float startHeading_;
    float straightAhead_;   // length of the straight from the start line
    float straightBehind_;  // and behind it
    std::vector<CourseSection> sections_;
    std::vector<CourseSection> checkpoints_;  // the start line, then the checkpoints in order
    float gridPositions_[8][3];
    float gridHeadings_[8];
};

constexpr double kKmhPerMs = 3.6;
