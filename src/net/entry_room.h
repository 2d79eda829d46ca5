// The race entry rooms: every player of a network race waits here with the others, picks a
// machine and its transmission, the host picks the course and the laps and starts the race
// once every guest is ready. Scene 34 is the room; scene 33 an older room of the classic
// menus that nothing leads to.
#pragma once

#include <cstdint>

#include "frontend/widgets/sprite_menu.h"
#include "net/race/race_session.h"
#include "race/car/machine_specs.h"
#include "race/records/course_records.h"

enum EntryRoomItem : int32_t {
    kRoomCourse = 0,
    kRoomLaps = 1,
    kRoomFirstRow = 2,  // the rows of slots 0..7 are items 2..9
    kRoomReady = 10,    // the guest's ready, the host's start
    kRoomExit = 11,
    kRoomItemCount = 12,
};

constexpr int32_t kRoomLapChoices = 6;
// What an unused slot's row shows.
constexpr int32_t kRoomNoMachine = 15;

struct CEntryRoomScene {
    bool classic = false;  // scene 33
    CSpriteMenu menu;
    int32_t selected = -1;
    uint32_t fadeColour = 0;
    int32_t courseChoice = 0;
    int32_t lapChoice = 0;
    int32_t localSlot = 0;
    int32_t unlocked[kMachineTypeCount] = {};
    int32_t unlockedCount = 0;
    CRaceSlot rows[kRaceSlotCount] = {};
    uint32_t courseColours[kCourseCount] = {};
    uint32_t lapColours[kRoomLapChoices] = {};
    uint32_t machineColours[kRaceSlotCount][kMachineTypeCount] = {};
    int32_t startCountdown = 0;
    int32_t fontGroups[3] = {-1, -1, -1};  // transmission labels, names, course names
    uint8_t releaseClient = 0;
    // Survives the room's start: only the first visit of a run puts the cursor on the own row.
    bool cursorPlaced = false;
};

extern CEntryRoomScene g_entryRoomScene;
extern CEntryRoomScene g_classicEntryRoomScene;

void EntryRoomSceneInit();
void EntryRoomSceneUpdate();
void EntryRoomSceneExit();
void EntryRoomSceneDraw();

void ClassicEntryRoomSceneInit();
void ClassicEntryRoomSceneUpdate();
void ClassicEntryRoomSceneExit();
void ClassicEntryRoomSceneDraw();

// The menu items of the two rooms, in the 640x480 layout.
extern const SpriteMenuItem kEntryRoomItems[kRoomItemCount];
extern const SpriteMenuItem kClassicEntryRoomItems[kRoomItemCount];

// The steps of both rooms.
void EntryRoomStart(CEntryRoomScene& room, const SpriteMenuItem (&items)[kRoomItemCount]);
void EntryRoomUpdate(CEntryRoomScene& room);
void EntryRoomEnd(CEntryRoomScene& room);
void EntryRoomDecide(CEntryRoomScene& room, int32_t item);
void EntryRoomStartRace(CEntryRoomScene& room);
void EntryRoomLeave(CEntryRoomScene& room);
void EntryRoomChangeCourse(CEntryRoomScene& room);
void EntryRoomChangeLaps(CEntryRoomScene& room);
void EntryRoomChangeMachine(CEntryRoomScene& room, int32_t row);
void EntryRoomRowInput(CEntryRoomScene& room, int32_t row);
void EntryRoomUpdateRowHighlight(CEntryRoomScene& room, int32_t row);

// Where the cursor goes from the item the menu's own move left it on: the host skips the
// other players' rows; a guest keeps to its own row, ready (scene 34 only) and exit.
int32_t EntryRoomSnapCursor(int32_t item, int32_t ownRow, bool host, bool classic);
// True when every row's player is there and, in scene 34, every used guest row is ready.
bool EntryRoomCanStart(const CEntryRoomScene& room);

void EntryRoomDrawLabels(const CEntryRoomScene& room);
void EntryRoomDrawIcons(const CEntryRoomScene& room);
void EntryRoomDrawRow(const CEntryRoomScene& room, int32_t row);
void EntryRoomDrawRowIcons(const CEntryRoomScene& room, int32_t row);
void EntryRoomDrawRowLabel(const CEntryRoomScene& room, int32_t row);
void EntryRoomDraw(const CEntryRoomScene& room);

// The menu set's pictures: items 0..11 as pairs, machine icons, lap pictures, the dash mark.
constexpr int32_t kRoomItemPictures = 323;
constexpr int32_t kRoomMachineIcons = 347;
constexpr int32_t kRoomLapPictures = 362;
constexpr int32_t kRoomDashMark = 368;
