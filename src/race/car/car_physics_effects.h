// What a car's effects depend on, apart from the emitting itself.
#pragma once

class CCarState;

// Sparks of one backfire: fewer for the player's car seen from the chase views, none from the
// cockpit, halved at SPARK level 2.
int BackfireSparkCount(bool playersCar, int cameraMode, int sparkLevel);

// Tyre smoke strength 0..1 from the cornering drag.
double TyreSmokeValue(const CCarState& car);
