// The meshes of each cockpit cluster, as the content builder lays out the instrument packs
// (it writes the tables beside the meshes). One cluster per instrument pack.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"
#include "sprites/glyph_numbers.h"

constexpr int kInstrumentClusters = 7;
constexpr int kMaxRevSegments = 48;
constexpr int kMaxGaugeSegments = 24;
constexpr int kMaxGearMeshes = 7;
constexpr int kMaxStockLamps = 4;
constexpr int kMaxStageSegments = 4;

struct InstrumentTables {
    int32_t pack;
    int32_t revCount;
    MeshId rev[kMaxRevSegments];
    int32_t gearCount;
    MeshId gears[kMaxGearMeshes];
    int32_t stockCount;
    MeshId stock[kMaxStockLamps];
    int32_t gaugeCount;
    MeshId gauge[kMaxGaugeSegments];
    int32_t stageCount;
    MeshId stage[kMaxStageSegments];
    MeshId forms[4];     // by form; 0 none
    DigitMeshes digits;  // the cluster's own digits for the generic number drawer
};

// Packs 4, 7, 10, 13, 16, 19, 31 in that order.
extern const InstrumentTables kInstrumentTables[kInstrumentClusters];
// The cluster of a machine type's instrument pack; nullptr for types without instruments.
const InstrumentTables* InstrumentTablesOf(int32_t machineType);
