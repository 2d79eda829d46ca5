// Where each machine type's meshes live: its packs and the members of its form bodies.
#pragma once

namespace content {

struct MachinePackLayout {
    int bodyPack, framesPack, reflectionPack, reflectionBase;
    int bodyMember[4];  // by form
    int bodyTextures, reflectionTextures;
    int transitions[6][2];  // (from form, to form) of each frames table, nine in-betweens each
    int transitionCount;
};

const MachinePackLayout& MachinePacks(int type);
int FramesMember(int transition, int frame);
bool HasSeparateGlass(int type);

}  // namespace content
