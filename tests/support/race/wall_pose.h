// A car standing beside one of a course's walls: so far along the wall line, so far from it on
// the road's side, its nose turned from the wall's way (the way the course runs) by an angle
// that points its rear toward the wall.
#pragma once

#include <cmath>
#include <vector>

#include "race/course/course_collision.h"
#include "race/course/course_queries.h"

struct WallPose {
    float position[3];
    float heading;  // as CCarState's attitude y: forward is (−sin, −cos) in (x, z)
    float inward[2];  // from the wall toward the road, unit
};

class WallLine {
public:
    WallLine(int course, uint32_t set) : course_(course), wall_(g_courseCollision[course].wallSets[set]) {
        lengths_.push_back(0);
        for (uint32_t k = 0; k < wall_.vertexCount; ++k) {
            const float* a = wall_.vertices[k];
            const float* b = wall_.vertices[k + 1 == wall_.vertexCount ? 0 : k + 1];
            lengths_.push_back(lengths_.back() + std::hypot(b[0] - a[0], b[1] - a[1]));
        }
    }

    float Length() const { return lengths_.back(); }

    // How far along the line its vertex nearest to (x, z) lies.
    float AlongNearest(float x, float z) const {
        uint32_t nearest = 0;
        float best = INFINITY;
        for (uint32_t k = 0; k < wall_.vertexCount; ++k) {
            const float d = std::hypot(wall_.vertices[k][0] - x, wall_.vertices[k][1] - z);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        return lengths_[nearest];
    }

    // False where no ground lies under the place.
    bool Pose(float along, float distance, float rearTowardDegrees, WallPose* pose) const {
        along = std::fmod(along, Length());
        if (along < 0) along += Length();
        uint32_t k = 0;
        while (k + 1 < wall_.vertexCount && lengths_[k + 1] <= along) ++k;
        const float* a = wall_.vertices[k];
        const float* b = wall_.vertices[k + 1 == wall_.vertexCount ? 0 : k + 1];
        const float edge = lengths_[k + 1] - lengths_[k];
        if (edge <= 0) return false;
        const float tx = (b[0] - a[0]) / edge, tz = (b[1] - a[1]) / edge;
        const float share = (along - lengths_[k]) / edge;
        // The road lies right of the edge (x right, z up) for side +1.
        const float nx = wall_.side * tz, nz = -wall_.side * tx;
        const float turn = rearTowardDegrees * 3.14159265f / 180.0f;
        const float fx = tx * std::cos(turn) + nx * std::sin(turn);
        const float fz = tz * std::cos(turn) + nz * std::sin(turn);
        pose->position[0] = a[0] + (b[0] - a[0]) * share + nx * distance;
        pose->position[2] = a[1] + (b[1] - a[1]) * share + nz * distance;
        pose->position[1] = 0;
        pose->heading = std::atan2(-fx, -fz);
        pose->inward[0] = nx;
        pose->inward[1] = nz;
        float height, normal[3];
        if (GetGroundHeight(course_, pose->position, &height, normal) != kGroundFound &&
            GetFallbackGroundHeight(course_, pose->position, &height, normal) != kGroundFound)
            return false;
        pose->position[1] = height;
        return true;
    }

private:
    int course_;
    const WallSet& wall_;
    std::vector<float> lengths_;
};
