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

// Members of the body pack besides the form bodies; -1 where the type has none.
struct MachineMembers {
    int glass = -1, front = -1, frontReflection = -1, lightBar = -1, boostVanes = -1, centre = -1;
    int tyreFront = -1, tyreRear = -1, shaft = -1, suspensionBox = -1, disc = -1, discGlow = -1;
    int tyreTucked = -1, tyreToed = -1;
};
MachineMembers MembersOf(int type);

// The shadow of a type in a form: pack 82 (type 10: pack 121) and its member, -1 for none.
int ShadowPack(int type);
int ShadowMember(int type, int form);
// Type 0's four tyre shadows, turned with the steering.
constexpr int kType0TyreShadowMembers[4] = {11, 12, 13, 14};
int FramesMember(int transition, int frame);
bool HasSeparateGlass(int type);

}  // namespace content
