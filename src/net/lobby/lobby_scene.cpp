/*
 * Runs the lobby screen as a state machine over the global g_lobbyScene. Init starts a fresh
 * client in the connecting state; each update then steps the slides, polls the client, runs the
 * handler of the current state and counts frames. The poll copies the lobby data into the scene,
 * so the handlers work mostly on that step's copies and turn to the client to send a request or
 * clear an answer. The way out leads through the leaving state, which fades and names the next
 * scene, and the exit frees the client unless a race is to use it.
 */
#include "net/lobby/lobby_scene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "net/lobby/lobby_client.h"
#include "net/lobby/text_input.h"
#include "net/network_conf.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kLobbyMusic = 141;
constexpr int32_t kLobbyVersion = 123;
constexpr int kRaceListFontGroup = 9;
constexpr int32_t kAnswerSteps = 1800;
constexpr int32_t kErrorSteps = 240;
constexpr int32_t kChatOpeningFrames = 8;
constexpr int kSoundListMove = 92;
constexpr uint32_t kHighlightStart = 0x80FFFFFF;
constexpr int32_t kPageRows = 6;

// UpdateMenu stores the chosen item as the scene state, so these numbers must match the states
// they start.
enum MenuItem { kItemCreate, kItemEntry, kItemChat, kItemHelp, kItemExit, kItemCount };
const MenuLabel kMenuLabels[kItemCount] = {"CREATE", "ENTRY", "CHAT", "HELP", "EXIT"};

bool Held(int key) { return (g_keyState[key] & 0x80) != 0; }
bool NewPress(int key) { return Held(key) && !(g_prevKeyState[key] & 0x80); }

void EnterError(CLobbyScene& s, int32_t code) {
    s.errorCode = code;
    s.state = kLobbyError;
}

int32_t ErrorOfStatus(int32_t status) {
    return status >= kLobbyErrorCipher && status <= kLobbyErrorVersion ? status
                                                                       : kLobbyErrorConnect;
}

int32_t ErrorOfEntry(int32_t entered) {
    switch (entered) {
        case lobby::kRacePassword: return kLobbyErrorPassword;
        case lobby::kRaceFull: return kLobbyErrorRaceFull;
        case lobby::kRaceStarted: return kLobbyErrorStarted;
        case lobby::kRaceNone: return kLobbyErrorNoRace;
        default: return kLobbyErrorEntry;
    }
}

// A cursor of -1 means no row. The id 0 beside it is only a filler, since a race may have that id.
void ResetRaceCursor(CLobbyScene& s) {
    s.raceCursor = -1;
    s.selectedRace = 0;
    s.firstRow = 0;
}

// slideB needs 15 steps from 0 to 1. slideA keeps pace with it, but restarted alone it takes steps
// of 0.098 and arrives in 11. Leaving takes both back in 8.
void StepSlides(CLobbyScene& s) {
    if (s.state == kLobbyLeaving) {
        s.slideA = std::max(0.0f, s.slideA - 0.14f);
        s.slideB = std::max(0.0f, s.slideB - 0.14f);
        return;
    }
    s.slideA = std::min(1.0f, s.slideA + (s.slideB < 1.0f ? 0.07f : 0.098f));
    s.slideB = std::min(1.0f, s.slideB + 0.07f);
}

// The connection poll; the lobby data when the client has it.
CLobbyData* Poll(CLobbyScene& s) {
    if (s.state == kLobbyLeaving || s.state == kLobbyError) return nullptr;
    if (!g_lobbyClient) {
        EnterError(s, kLobbyErrorConnect);
        return nullptr;
    }
    if (!g_lobbyClient->IsAttemptFinished()) return nullptr;
    // Reached whether the attempt succeeded or failed; a failure turns the menu into an error just
    // below.
    if (s.state == kLobbyConnecting) {
        s.menu.SetActive(true);
        s.state = kLobbyMenu;
    }
    CLobbyData* data = g_lobbyClient->GetData();
    if (!data) {
        EnterError(s, ErrorOfStatus(g_lobbyClient->GetStatus()));
        return nullptr;
    }
    s.ownId = data->GetOwnId();
    s.createdRace = data->GetCreatedRace();
    s.enteredRace = data->GetEnteredRace();
    s.chat = data->GetChatLines(80);
    s.races = data->GetRaces();
    s.players = data->GetPlayers();
    return data;
}

void UpdateMenu(CLobbyScene& s) {
    const int choice = s.menu.Input(false);
    if (choice < 0) {
        if (NewPress(kKeyEscape)) {
            s.state = kLobbyLeaving;
            PlayEffect(kSoundBack);
            s.keepClient = false;
        }
        return;
    }
    s.state = choice;
    switch (choice) {
        case kItemExit:
            PlayEffect(kSoundBack);
            s.keepClient = false;
            break;
        case kItemHelp:
            PlayEffect(kSoundDecide);
            s.slideA = 0;
            break;
        case kItemEntry: break;  // the race list plays its own sound
        default: PlayEffect(kSoundDecide); break;
    }
}

// Sends the request in the first step and waits in the later ones. The copied answer tells how it
// stands: -1 is still open, 0 or more is a created race, anything lower a refusal.
void UpdateCreate(CLobbyScene& s, CLobbyData* data) {
    if (s.subStep == 0) {
        if (!data) return EnterError(s, kLobbyErrorUnknown);
        PlayEffect(kSoundDecide);
        g_lobbyClient->SendCreateRace(GetNetworkConf().GetRacePort(), "");
        s.subStep = 1;
        return;
    }
    if (s.createdRace >= 0) {
        s.nextScene = kSceneHostRace;
        s.state = kLobbyLeaving;
    } else if (s.createdRace < lobby::kNoRace) {
        // The refusal would otherwise stay in the shared data, and the next attempt would read it
        // as its own answer.
        if (data) data->ClearCreateError();
        EnterError(s, kLobbyErrorCreate);
    } else if (s.frames > kAnswerSteps) {
        EnterError(s, kLobbyErrorTimeOut);
    }
}

void UpdateEntry(CLobbyScene& s, CLobbyData* data) {
    if (s.subStep == 0) {
        const int result = LobbyUpdateRaceList();
        if (result == 1) {
            PlayEffect(kSoundDecide);
            if (!data || s.selectedRace < 0) return EnterError(s, kLobbyErrorUnknown);
            g_lobbyClient->SendEnterRace(s.selectedRace, "");
            s.subStep = 1;
            // The answer's time runs from the request: the time spent choosing in the list
            // would otherwise count, and a choice made after half a minute timed out at once.
            s.frames = 0;
        } else if (result == 2) {
            PlayEffect(kSoundBack);
            s.state = kLobbyMenu;
        }
        return;
    }
    if (s.enteredRace >= 0 && data) {
        const CLobbyHostAddress host = data->GetHostAddress();
        // Four numbers up to 255 and three dots take 15 characters, plus the closing zero.
        char address[16];
        // The address is held in wire order: its first byte is the first number.
        std::snprintf(address, sizeof address, "%u.%u.%u.%u", host.address & 0xFF,
                      host.address >> 8 & 0xFF, host.address >> 16 & 0xFF, host.address >> 24);
        g_optionData->OverrideRaceHostAddress(address);
        g_optionData->OverrideRacePort(host.port);
        s.nextScene = kSceneJoinRace;
        s.state = kLobbyLeaving;
    } else if (s.enteredRace < lobby::kNoRace) {
        // A refusal leads back to the race list once the error has been shown, so its answer is
        // cleared and a second try waits for a new one.
        EnterError(s, ErrorOfEntry(s.enteredRace));
        if (data) data->ClearEnterError();
        ResetRaceCursor(s);
    } else if (s.frames > kAnswerSteps) {
        ResetRaceCursor(s);
        EnterError(s, kLobbyErrorTimeOut);
    }
}

// The help has two pages: the first press turns to the second, the next returns to the menu. Both
// restart slideA for what comes in.
void UpdateHelp(CLobbyScene& s) {
    if (!IsDecidePress()) return;
    if (s.subStep == 0) {
        PlayEffect(kSoundDecide);
        s.subStep = 1;
    } else {
        s.state = kLobbyMenu;
        PlayEffect(kSoundBack);
    }
    s.slideA = 0;
}

// The fade takes 17 steps, frames 0 to 16, and 17 times 16 covers all 256 alpha levels. Only then
// is the scene asked to exit; with no scene named, the main menu follows.
void UpdateLeaving(CLobbyScene& s) {
    StepColorAlpha(s.fadeColour, -16);
    if (s.frames <= 16) return;
    if (s.nextScene < 0) s.nextScene = kSceneMainMenu;
    g_gameState.nextScene = s.nextScene;
    g_gameState.scenePhase = kPhaseExit;
}

// The code picks the way back after the wait: a failed creation returns to the menu, a refused
// entry to the race list, and everything else, time-outs included, ends the lobby and gives up the
// client.
void UpdateError(CLobbyScene& s) {
    if (s.errorCode < kLobbyErrorCipher || s.errorCode > kLobbyErrorTimeOut)
        s.errorCode = kLobbyErrorUnknown;
    if (s.frames <= kErrorSteps) return;
    if (s.errorCode == kLobbyErrorCreate) {
        s.state = kLobbyMenu;
    } else if (s.errorCode >= kLobbyErrorNoRace && s.errorCode <= kLobbyErrorEntry) {
        s.state = kLobbyEntry;
    } else {
        s.nextScene = kSceneMainMenu;
        s.keepClient = false;
        s.state = kLobbyLeaving;
    }
}

}  // namespace

const char* const g_lobbyErrorTexts[17] = {
    "",
    "Cryption failed.",
    "Connection failed.",
    "Cannot connect.",
    "Communication failed",
    "Network disconnect.",
    "Capacity over",
    "Server is too far.",
    "Illegal version.",
    "Unknown error.",
    "Race creation failed.",
    "Race does not exist.",
    "Already started.",
    "Capacity over.",
    "Illegal password.",
    "Entry failed.",
    "Time out.",
};

void LobbySceneInit() {
    CLobbyScene& s = g_lobbyScene;
    PlayMusic(kLobbyMusic, 0, kMusicFromSilence);
    s.fontGroup = g_fontGroups ? g_fontGroups->CreateGroup(0, 256, 32) : -1;
    if (g_fontGroups && g_fontGroups->SelectGroup(s.fontGroup) == 1) g_fontGroups->ResetStyle();
    if (g_fontGroups && g_fontGroups->SelectGroup(g_stdFontGroup[kRaceListFontGroup]) == 1) {
        g_fontGroups->SetVisible(true);
        g_fontGroups->ResetStyle();
    }
    // The pointer is overwritten next, so a client kept for an earlier race must be freed first.
    ReleaseLobbyClient();
    const CNetworkConf& conf = GetNetworkConf();
    g_lobbyClient = new CLobbyClient(conf.GetLobbyHost(), conf.GetLobbyPort(), kLobbyVersion,
                                     g_optionData->GetPlayerName());
    s.keepClient = true;
    // The scene object outlives a visit, so the copies from the last one are emptied until the new
    // client has data.
    s.chat.clear();
    s.races.clear();
    s.players.clear();
    s.slideA = s.slideB = 0;
    s.ownId = -1;
    s.createdRace = s.enteredRace = lobby::kNoRace;

    s.menu.Reset();
    s.menu.SetLabels(kItemCount, kMenuLabels);
    s.menu.SetItemPos(48, 16, -1);
    for (int i = 0; i < kItemCount; ++i) s.menu.SetItemPos(20, 316.0f + 28.0f * float(i), i);
    s.menu.SetItemScale(1, 1, -1);
    s.menu.SetItemSpacing(kMenuTextSpacing, -1);
    s.menu.SetFontGroup(s.fontGroup);
    s.menu.SetItemColor(0xF0F0F0, -1);
    s.menu.SetItemColor(0x00FF00, kItemExit);
    s.menu.SetIndex(kItemChat);

    CTextInput& input = GetTextInput();
    s.fontHeight = input.FontHeight();
    if (CImeInputLine* line = input.Line())
        line->SetPos(190 * g_screenWidth / 640, 380 * g_screenHeight / 480);
    s.subStep = s.frames = s.errorCode = 0;
    s.selectedRace = -1;
    s.raceCursor = -1;
    s.firstRow = 0;
    s.repeatCount = 0;
    s.fadeColour = 0x00F0F0F0;
    s.state = kLobbyConnecting;
    s.nextScene = -1;
    g_gameState.scenePhase = kPhaseUpdate;
}

// The state is noted before the poll because the poll can change it too. A change resets frames
// and subStep at the end, so a state's first step sees both as 0, which the handlers rely on to
// send their request or set up the list.
void LobbySceneUpdate() {
    CLobbyScene& s = g_lobbyScene;
    const int32_t stateBefore = s.state;
    StepSlides(s);
    CLobbyData* data = Poll(s);
    if (s.state != kLobbyMenu) s.menu.Input(true);
    switch (s.state) {
        case kLobbyMenu: UpdateMenu(s); break;
        case kLobbyCreate: UpdateCreate(s, data); break;
        case kLobbyEntry: UpdateEntry(s, data); break;
        case kLobbyChat:
            if (LobbyUpdateChat()) {
                PlayEffect(kSoundBack);
                s.state = kLobbyMenu;
            }
            break;
        case kLobbyHelp: UpdateHelp(s); break;
        case kLobbyLeaving: UpdateLeaving(s); break;
        case kLobbyError: UpdateError(s); break;
        default: break;
    }
    if (s.state != kLobbyLeaving) StepColorAlpha(s.fadeColour, 8);
    ++s.frames;
    if (s.state != stateBefore) s.frames = s.subStep = 0;
}

void LobbySceneExit() {
    CLobbyScene& s = g_lobbyScene;
    // The scene can leave through an error that struck during chat, with the text input still
    // open.
    GetTextInput().EndInput();
    s.menu.Reset();
    if (g_fontGroups) {
        if (g_fontGroups->SelectGroup(s.fontGroup) == 1) g_fontGroups->ResetStyle();
        g_fontGroups->ReleaseGroup(s.fontGroup);
        if (g_fontGroups->SelectGroup(g_stdFontGroup[kRaceListFontGroup]) == 1) {
            g_fontGroups->SetVisible(false);
            g_fontGroups->ResetStyle();
        }
    }
    s.fontGroup = -1;
    if (!s.keepClient) ReleaseLobbyClient();
    // The music plays on when a race scene follows.
    if (s.nextScene != kSceneHostRace && s.nextScene != kSceneJoinRace) StopMusic();
}

// Returns 0 to go on, 1 when selectedRace was chosen and 2 on backing out, which an empty list
// also means. The list can change between two steps, so the race under the cursor is remembered by
// id and its row worked out again: if id 7 was in row 3 and a race above it goes, the cursor moves
// to row 2.
int LobbyUpdateRaceList() {
    CLobbyScene& s = g_lobbyScene;
    const auto cancel = [&] {
        ResetRaceCursor(s);
        return 2;
    };
    if (s.races.empty()) return cancel();
    StepColorAlpha(s.highlight, 16);
    if (s.frames == 0) {
        s.raceCursor = -1;
        s.selectedRace = 0;
        s.repeatCount = 0;
        s.highlight = kHighlightStart;
        PlayEffect(kSoundDecide);
    }
    const int32_t last = int32_t(s.races.size()) - 1;
    // Only a race row is found again by its id: id 0 is a race like any other.
    if (s.raceCursor >= 0) {
        const auto it = std::find_if(s.races.begin(), s.races.end(),
                                     [&](const CLobbyRace& r) { return r.id == s.selectedRace; });
        if (it == s.races.end()) {
            s.raceCursor = -1;
            s.highlight = kHighlightStart;
        } else {
            s.raceCursor = int32_t(it - s.races.begin());
        }
    }
    const bool up = IsDirectionHeld(MenuDirection::kUp);
    const bool down = IsDirectionHeld(MenuDirection::kDown);
    const auto moved = [&] {
        s.highlight = kHighlightStart;
        PlayEffect(kSoundListMove);
    };
    if (up || down) {
        // A direction pushed anew, though let go only between two reads, is a move of its own.
        if (IsNewDirectionPress(MenuDirection::kUp) || IsNewDirectionPress(MenuDirection::kDown))
            s.repeatCount = 0;
        ++s.repeatCount;
        // While a direction is held the cursor moves at counts 1, 25, 33, 41 and so on: at once,
        // then after a pause every eighth step.
        if (s.repeatCount == 1 || (s.repeatCount % 8 == 1 && s.repeatCount > 24)) {
            // -1 is one more stop in the circle. With three races, down goes 0, 1, 2, -1, 0; up
            // runs the other way and wins when both are held.
            if (up) s.raceCursor = s.raceCursor == -1 ? last : s.raceCursor - 1;
            else s.raceCursor = s.raceCursor == last ? -1 : s.raceCursor + 1;
            moved();
        }
    } else {
        s.repeatCount = 0;
        if (NewPress(kKeyPageUp)) {
            const bool atFirst = s.raceCursor == 0;
            s.raceCursor = std::max(0, s.raceCursor - kPageRows);
            PlayEffect(kSoundListMove);
            if (!atFirst) s.highlight = kHighlightStart;
        } else if (NewPress(kKeyPageDown)) {
            const bool atLast = s.raceCursor == last;
            // From no row this gives row 5, the last of the first six; a shorter list stops at its
            // last row.
            s.raceCursor = std::min(last, s.raceCursor + kPageRows);
            PlayEffect(kSoundListMove);
            if (!atLast) s.highlight = kHighlightStart;
        }
    }
    s.selectedRace = s.raceCursor >= 0 ? s.races[size_t(s.raceCursor)].id : 0;
    // Deciding with no row chosen backs out.
    if (IsDecidePress()) return s.raceCursor >= 0 ? 1 : cancel();
    if (NewPress(kKeyEscape) || NewPress(kKeyTab)) return cancel();
    return 0;
}

// Returns true once the chat has closed. Frames below 0 count the closing: set to -4 and raised to
// -3 by LobbySceneUpdate in the same step, the count reaches -1 and gives true in the third step
// after. On opening, steps 0 to 7 take no input.
bool LobbyUpdateChat() {
    CLobbyScene& s = g_lobbyScene;
    if (s.frames < 0) return s.frames == -1;
    if (s.frames < kChatOpeningFrames) return false;
    CTextInput& input = GetTextInput();
    input.BeginInput();
    char line[kTextInputLimit + 1];
    if (input.TakeLine(line)) {
        if (g_lobbyClient) g_lobbyClient->SendChat(std::string(line).substr(0, kTextInputLimit));
        // A taken line ends the step, so the press that sent it is not also tested as a way out.
        return false;
    }
    const bool lineExists = input.Line() != nullptr;
    if (FindNewButtonPress() >= 0 || (lineExists && ConsumeInputCancel())) {
        s.frames = -4;
        input.EndInput();
    }
    return false;
}
