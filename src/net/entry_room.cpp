/*
 * Runs the waiting room before a network race, for two scenes that share this code and differ by
 * room.classic. Each update sends the player's changes to g_raceSession and then copies the
 * session's slots and choices back into the room, so the input handlers work on the copies of the
 * step before. The host picks the course and laps and starts the race; each peer changes only its
 * own row. Leaving deletes the race peer, while starting the race keeps it.
 */
#include "net/entry_room.h"

#include "app/game_state.h"
#include "frontend/course_select.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "net/lobby/lobby_client.h"
#include "net/race/race_peer.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kRoomMusic = 141;
constexpr int kClassicRoomMusic = 127;
constexpr int kSoundVariant = 7;
constexpr int kSoundReady = 22;
constexpr int kSoundClassicChange = 2;
constexpr int32_t kStartCountdownSteps = 60;

constexpr int32_t kRoleHost = 1, kRoleGuest = 2;
constexpr int32_t kRaceKindHost = 2, kRaceKindGuest = 3;
constexpr int32_t kRaceModeNormal = 3;
// The local state byte of the packet.
constexpr int kStateInRoom = 1, kStateStarting = 2, kStateInRace = 3;

bool IsHost() {
    return g_gameState.networkRole == kRoleHost;
}

// Tells the update that a handler has already chosen the next scene.
bool Ended() {
    return g_gameState.scenePhase == kPhaseExit;
}

// These machines are held to variant 1, so code that sets a variant or the transmission has to ask
// here first.
bool IsAutomaticOnly(int32_t machine) {
    return machine == 1 || machine == 6;
}

bool IsMachine(int32_t machine) {
    return machine >= 0 && machine < kMachineTypeCount;
}

// The step sizes for FadePictures: the classic look fades in and out at one slow rate, the other
// falls faster than it rises.
int32_t RiseOf(const CEntryRoomScene& room) {
    return room.classic ? 4 : 16;
}
int32_t FallOf(const CEntryRoomScene& room) {
    return room.classic ? 4 : 24;
}

// Scene 33 marks every change with one sound.
void PlayChange(const CEntryRoomScene& room, int sound) {
    PlayEffect(room.classic ? kSoundClassicChange : sound);
}

// -1 left, +1 right, 0 neither.
int Turn() {
    if (IsNewDirectionPress(MenuDirection::kRight)) return 1;
    if (IsNewDirectionPress(MenuDirection::kLeft)) return -1;
    return 0;
}

int32_t Wrapped(int32_t value, int32_t count) {
    // The remainder of a negative value is negative in C++, so count is added before the second
    // one: -1 of 9 gives 8. A count of 0 would divide by zero.
    return (value % count + count) % count;
}

CRaceSlot RowCopy(int32_t slot) {
    CRaceSlot row = g_raceSession->GetSlot(slot);
    // A slot nobody holds gets a blank name and no machine, so nothing left from an earlier player
    // is shown. Its other fields stay as the session gave them.
    if (!row.used) {
        row.name[0] = '\0';
        row.machine = kRoomNoMachine;
        row.variant = 1;
    }
    return row;
}

void BuildUnlockedList(CEntryRoomScene& room) {
    // The list is in rising machine order. Without option data it stays empty, which turns off
    // machine changes and leaves EntryRoomStartRace with machine 0 as its last resort.
    room.unlockedCount = 0;
    for (int32_t m = 0; m < kMachineTypeCount; ++m)
        if (g_optionData && g_optionData->IsUnlocked(m)) room.unlocked[room.unlockedCount++] = m;
}

}  // namespace

// Moves the cursor on from rows that are not the player's own. It sees only where the cursor
// landed, so the direction of travel is inferred from the item: the one just past the own row
// means down, the far end of the rows means up.
int32_t EntryRoomSnapCursor(int32_t item, int32_t ownRow, bool host, bool classic) {
    if (host) {
        // Going down from the first row, the host lands on the second and is sent to ready; going
        // up from ready, it lands on the last and is sent to the first.
        if (item == kRoomFirstRow + 1) return kRoomReady;
        if (item == kRoomFirstRow + kRaceSlotCount - 1) return kRoomFirstRow;
        return item;
    }
    if (item == ownRow || item == kRoomExit) return item;
    // Next to the own row first, so that the rows around it always lead on to ready and exit.
    if (item == ownRow - 1) return kRoomExit;
    // A classic guest has no use for ready, so the cursor passes over it to exit.
    if (item == ownRow + 1) return classic ? kRoomExit : kRoomReady;
    // The item a guest lands on when going up from the last stop below the rows: ready in the
    // classic look, otherwise the last row.
    const int32_t toOwnRow = classic ? kRoomReady : kRoomFirstRow + kRaceSlotCount - 1;
    if (item == kRoomCourse || item == toOwnRow) return ownRow;
    return item;
}

// Judges the row copies of the last update, not the session itself.
bool EntryRoomCanStart(const CEntryRoomScene& room) {
    for (int32_t i = 0; i < kRaceSlotCount; ++i) {
        const CRaceSlot& row = room.rows[i];
        if (row.playerId == 0) return false;
        // Only other players in used slots are waited for. The host's own row is left out because
        // its ready item starts the race instead of setting a mark.
        if (!room.classic && row.used && i != room.localSlot && !row.ready) return false;
    }
    return true;
}

void EntryRoomStart(CEntryRoomScene& room, const SpriteMenuItem (&items)[kRoomItemCount]) {
    PlayMusic(room.classic ? kClassicRoomMusic : kRoomMusic, 0, kMusicFromSilence);
    room.selected = -1;
    room.fadeColour = kClearWhite;
    room.courseChoice = 0;
    room.lapChoice = 0;
    room.localSlot = g_raceSession->GetLocalSlot();
    for (uint32_t& c : room.courseColours) c = kClearWhite;
    for (uint32_t& c : room.lapColours) c = kClearWhite;
    for (auto& row : room.machineColours)
        for (uint32_t& c : row) c = kClearWhite;
    // The classic look creates no font groups, and EntryRoomEnd returns before releasing them for
    // it; the two conditions must stay in step.
    if (!room.classic)
        for (int32_t& group : room.fontGroups) group = CreateOptionFontGroup();
    BuildUnlockedList(room);
    // The first update's handlers read these rows before its copy loop has filled them, so they
    // start out as empty slots.
    for (CRaceSlot& row : room.rows) {
        row = CRaceSlot{};
        row.machine = kRoomNoMachine;
        row.variant = 1;
    }
    // 0 means that no countdown runs; EntryRoomDecide starts one by setting 1.
    room.startCountdown = 0;
    room.releaseClient = room.classic ? 0 : 1;
    room.menu.SetItems(kRoomItemCount, items);
    g_gameState.scenePhase = kPhaseUpdate;
    room.localSlot = g_raceSession->GetLocalSlot();
    if (!room.classic && IsHost()) g_raceSession->SetLocalState(kStateInRoom);
}

void EntryRoomUpdate(CEntryRoomScene& room) {
    CRaceSession& session = *g_raceSession;
    const bool host = IsHost();
    room.localSlot = session.GetLocalSlot();
    const int32_t ownRow = kRoomFirstRow + room.localSlot;
    // Until the first listing has found this peer its slot reads 0, another player's row.
    const CRaceSlot own = session.GetSlot(room.localSlot);
    // Done once, so that later updates do not pull the cursor back to the own row.
    if (!room.cursorPlaced && own.used && own.playerId == session.GetLocalPlayer()) {
        room.menu.SetCursor(ownRow);
        room.cursorPlaced = true;
    }
    if (g_racePeer) {
        if (IsTransformPress()) g_racePeer->EnumeratePlayers();
        g_racePeer->SendState();
    }
    // Besides a lost connection, a host already in the race ends the wait, except in the classic
    // look.
    if (!session.IsConnected() || (!room.classic && session.GetHostState() >= kStateInRace)) {
        EntryRoomLeave(room);
        return;
    }
    // The count stands still at 0. Set to 1 by the host's start, it reaches 61 and passes the
    // limit on the 60th update after that.
    if (room.startCountdown > 0 && ++room.startCountdown > kStartCountdownSteps) {
        EntryRoomStartRace(room);
        return;
    }
    const int32_t cursorBefore = room.menu.GetCursor();
    room.selected = room.menu.Input();
    if (room.selected >= 0) {
        EntryRoomDecide(room, room.selected);
        // After leaving, the rest of the step would go on changing a room whose peer is gone.
        if (Ended()) return;
    } else {
        StepColorAlpha(room.fadeColour, 8);
    }
    const int32_t item = room.menu.GetCursor();
    // The moved cursor counts from the next step. The handlers below still use the item before the
    // move, and the row handlers turn away a row that is not the player's own.
    room.menu.SetCursor(EntryRoomSnapCursor(item, ownRow, host, room.classic));
    if (item == kRoomCourse) {
        EntryRoomChangeCourse(room);
    } else if (item == kRoomLaps) {
        EntryRoomChangeLaps(room);
    } else if (item >= kRoomFirstRow && item < kRoomFirstRow + kRaceSlotCount) {
        EntryRoomChangeMachine(room, item - kRoomFirstRow);
        // The arrows are shift controls too: the press that brought the cursor here is not
        // a gear change.
        if (item == cursorBefore) EntryRoomRowInput(room, item - kRoomFirstRow);
    }
    for (int32_t i = 0; i < kRaceSlotCount; ++i) {
        // The fade runs before the copy, so a new machine starts to light up one step after it
        // appears in the row.
        EntryRoomUpdateRowHighlight(room, i);
        room.rows[i] = RowCopy(i);
    }
    // The session has the last word: a guest gets the host's choices here, and a change made above
    // lasts only if the session took it.
    room.courseChoice = session.GetCourseChoice();
    room.lapChoice = session.GetLapChoice();
    // The wrap keeps the choice a valid index into the course list.
    FadePictures(room.courseColours, kCourseCount, g_courseList[Wrapped(room.courseChoice, kCourseListCount)],
                 RiseOf(room), FallOf(room));
    FadePictures(room.lapColours, kRoomLapChoices, room.lapChoice, RiseOf(room), FallOf(room));
    const int32_t role = g_gameState.networkRole;
    if (g_racePeer && (role == kRoleHost || role == kRoleGuest) &&
        session.GetHostState() == kStateStarting)
        EntryRoomStartRace(room);
}

// Only the host turns the course. The new choice goes to the session at once and is read back from
// there at the end of the update.
void EntryRoomChangeCourse(CEntryRoomScene& room) {
    if (!IsHost()) return;
    if (const int turn = Turn()) {
        room.courseChoice = Wrapped(room.courseChoice + turn, kCourseListCount);
        PlayChange(room, kSoundCarouselMove);
        g_raceSession->SetCourse(room.courseChoice);
    }
}

void EntryRoomChangeLaps(CEntryRoomScene& room) {
    if (!IsHost()) return;
    if (const int turn = Turn()) {
        room.lapChoice = Wrapped(room.lapChoice + turn, kRoomLapChoices);
        PlayChange(room, kSoundCursorMove);
        g_raceSession->SetLaps(room.lapChoice);
    }
}

void EntryRoomChangeMachine(CEntryRoomScene& room, int32_t row) {
    // The empty-list test also protects Wrapped below, which would otherwise divide by zero.
    if (row != room.localSlot || room.unlockedCount == 0) return;
    const int turn = Turn();
    if (!turn) return;
    // A machine this peer has not unlocked counts as the first of the list.
    int32_t position = 0;
    for (int32_t k = 0; k < room.unlockedCount; ++k)
        if (room.unlocked[k] == room.rows[row].machine) position = k;
    // With machines 0, 2 and 5 unlocked, right from 2 gives 5, and right again wraps to 0.
    const int32_t machine = room.unlocked[Wrapped(position + turn, room.unlockedCount)];
    g_raceSession->SetMachine(machine);
    PlayChange(room, kSoundCarouselMove);
    // The variant is set to 1 for such a machine and is not put back when the player turns on to
    // another.
    if (IsAutomaticOnly(machine)) g_raceSession->SetVariant(1);
}

void EntryRoomRowInput(CEntryRoomScene& room, int32_t row) {
    if (row != room.localSlot) return;
    // The decide button changes the variant here because EntryRoomDecide does nothing for rows.
    const bool forward = IsShiftUpPress() || IsDecidePress();
    const bool back = IsShiftDownPress();
    if (!forward && !back) return;
    const CRaceSlot& own = room.rows[row];
    // Two values: either way toggles.
    const int32_t variant = IsAutomaticOnly(own.machine) ? 1 : own.variant == 0 ? 1 : 0;
    g_raceSession->SetVariant(variant);
    // The classic look sounds on each press; the other is silent when the variant stays the same,
    // as on a machine held to 1.
    if (room.classic)
        PlayEffect(kSoundClassicChange);
    else if (variant != own.variant)
        PlayEffect(kSoundVariant);
}

void EntryRoomUpdateRowHighlight(CEntryRoomScene& room, int32_t row) {
    FadePictures(room.machineColours[row], kMachineTypeCount, room.rows[row].machine, RiseOf(room),
                 FallOf(room));
}

void EntryRoomDecide(CEntryRoomScene& room, int32_t item) {
    if (item == kRoomExit) {
        PlayEffect(kSoundBack);
        EntryRoomLeave(room);
        return;
    }
    if (item != kRoomReady) return;
    if (!IsHost()) {
        if (room.classic) return;
        // Toggles the mark seen in the last row copy; the row itself changes only when the update
        // copies the session's slot again.
        g_raceSession->SetReady(room.rows[room.localSlot].ready ? 0 : 1);
        PlayEffect(kSoundReady);
        return;
    }
    // A start that is not yet possible is ignored without a sound.
    if (!EntryRoomCanStart(room)) return;
    if (!room.classic) PlayEffect(kSoundReady);
    // Deciding again while the countdown runs sets it back to 1, so the wait begins anew.
    room.startCountdown = 1;
    g_raceSession->SetLocalState(kStateStarting);
}

void EntryRoomStartRace(CEntryRoomScene& room) {
    CGameState& game = g_gameState;
    game.nextScene = kSceneRace;
    // Only what the session took from a packet it checked: a machine 0..14, a course choice
    // 0..8; the row of a slot nobody holds shows no machine.
    const CRaceSlot& own = room.rows[room.localSlot];
    // Falls back in steps: the own machine, then the first unlocked one, then 0. Without this, the
    // no-machine mark of an empty row could reach the race.
    const int32_t machine = IsMachine(own.machine) ? own.machine
                            : room.unlockedCount > 0 ? room.unlocked[0]
                                                     : 0;
    game.machine = machine;
    // Transmission 1 stands for automatic here, and the automatic-only machines get it whatever
    // variant the row holds.
    game.transmission = IsAutomaticOnly(machine) || own.variant != 0 ? 1 : 0;
    const int32_t choice = g_raceSession->GetCourseChoice();
    // A choice outside the list takes the first course instead of reading past the table.
    game.course = g_courseList[choice >= 0 && choice < kCourseListCount ? choice : 0];
    if (IsHost()) {
        game.raceKind = kRaceKindHost;
        g_raceSession->SetLocalState(kStateStarting);
    } else {
        game.raceKind = kRaceKindGuest;
    }
    game.raceMode = kRaceModeNormal;
    game.scenePhase = kPhaseExit;
}

// Used for the exit item and for a lost or late session alike. Clearing the role makes IsHost
// false for whatever runs next.
void EntryRoomLeave(CEntryRoomScene& room) {
    DeleteRacePeer();
    g_gameState.networkRole = 0;
    g_gameState.nextScene = room.classic ? kSceneClassicMainMenu : kSceneMainMenu;
    g_gameState.scenePhase = kPhaseExit;
}

void EntryRoomEnd(CEntryRoomScene& room) {
    // Nothing more to free in the classic look: its start made no font groups and left
    // releaseClient at 0.
    if (room.classic) {
        StopMusic();
        return;
    }
    if (room.releaseClient && g_lobbyClient) {
        // The client is stopped before it is deleted, and the pointer is cleared so that later
        // null tests hold.
        g_lobbyClient->Stop();
        delete g_lobbyClient;
        g_lobbyClient = nullptr;
    }
    // The music plays on into the main menu and stops for any other scene, such as the race.
    if (g_gameState.nextScene != kSceneMainMenu) StopMusic();
    for (int32_t& group : room.fontGroups) ReleaseOptionFontGroup(group);
}

// Scene 34.

namespace {

constexpr SpriteMenuItem RoomItem(int32_t item, float x, float y) {
    // Each item owns two neighbouring pictures: item 3 takes kRoomItemPictures + 6 and + 7.
    return {x, y, int32_t(MakeTextureHandle(1, kRoomItemPictures + 2 * item)),
            int32_t(MakeTextureHandle(1, kRoomItemPictures + 2 * item + 1))};
}

}  // namespace

// The position in the table is the item number that the cursor and EntryRoomDecide use, so entries
// cannot be reordered for looks alone.
const SpriteMenuItem kEntryRoomItems[kRoomItemCount] = {
    RoomItem(0, 56, 60),  RoomItem(1, 56, 96),  RoomItem(2, 56, 142),  RoomItem(3, 56, 168),
    RoomItem(4, 56, 194), RoomItem(5, 56, 220), RoomItem(6, 56, 246),  RoomItem(7, 56, 272),
    RoomItem(8, 56, 298), RoomItem(9, 56, 324), RoomItem(10, 56, 376), RoomItem(11, 56, 412),
};

// The same items and pictures as above, with the rows 32 apart instead of 26.
const SpriteMenuItem kClassicEntryRoomItems[kRoomItemCount] = {
    RoomItem(0, 36, 52),  RoomItem(1, 36, 88),  RoomItem(2, 36, 132),  RoomItem(3, 36, 164),
    RoomItem(4, 36, 196), RoomItem(5, 36, 228), RoomItem(6, 36, 260),  RoomItem(7, 36, 292),
    RoomItem(8, 36, 324), RoomItem(9, 36, 356), RoomItem(10, 36, 396), RoomItem(11, 36, 432),
};

// These wrappers bind the shared functions to one room object and its item table. EntryRoomStart
// reads room.classic without setting it, so the object must already hold the right value.
void EntryRoomSceneInit() {
    EntryRoomStart(g_entryRoomScene, kEntryRoomItems);
}
void EntryRoomSceneUpdate() {
    EntryRoomUpdate(g_entryRoomScene);
}
void EntryRoomSceneExit() {
    EntryRoomEnd(g_entryRoomScene);
}
void EntryRoomSceneDraw() {
    EntryRoomDraw(g_entryRoomScene);
}

// The same calls on the classic room, which has its own state; nothing carries over between the
// two objects.
void ClassicEntryRoomSceneInit() {
    EntryRoomStart(g_classicEntryRoomScene, kClassicEntryRoomItems);
}
void ClassicEntryRoomSceneUpdate() {
    EntryRoomUpdate(g_classicEntryRoomScene);
}
void ClassicEntryRoomSceneExit() {
    EntryRoomEnd(g_classicEntryRoomScene);
}
void ClassicEntryRoomSceneDraw() {
    EntryRoomDraw(g_classicEntryRoomScene);
}
