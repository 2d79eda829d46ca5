// The cameras' eyes kept in sight of the car they film: a wall seen from outside, or a tunnel's
// roof, stands between an eye behind it and the car.
#pragma once

#include "platform/gfx/x/maths.h"

// The point of a car the cameras keep in sight: its middle, over its place on the ground.
platform::gfx::Vector3 SightPointOf(const platform::gfx::Vector3& position);

// The eye brought in along its line from the car's point to a margin short of the nearest wall
// the line passes under the top of, or of a roof; a line that passes well over a wall's top
// keeps its eye (just over it, the eye comes part of the way in, so that it glides as the line
// dips under the top). When that leaves the eye nearer the car than `nearest` (or than it
// was), the line tilts up over the car instead until it has that room.
platform::gfx::Vector3 KeepInSight(int course, const platform::gfx::Vector3& car,
                                   const platform::gfx::Vector3& eye, float nearest);
