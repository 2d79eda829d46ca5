// The lobby screen's drawing: panels, status line, help and players pages, chat log and the
// race list. Every position is in the 640 × 480 layout, line heights included.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/options/option_text_screen.h"
#include "net/lobby/lobby_scene.h"
#include "net/lobby/text_input.h"
#include "packs/texture_manager.h"
#include "platform/text/encoding.h"
#include "sprites/sprite_queue.h"

namespace {

// One texture serves every panel in this file. QueuePanel stretches and tints it, so a panel's
// look comes from its scale and colour arguments.
constexpr TextureHandle kPanel = MakeTextureHandle(0, 6);
constexpr uint32_t kStatusColour = 0xFFF0F000;
constexpr uint32_t kListWhite = 0xFFF8F8F8;
constexpr uint32_t kListDim = 0x80FFFFFF;
constexpr int32_t kVisibleRaceRows = 13;
constexpr int32_t kChatLogLines = 20;
// The players page holds 6 × 16 = 96 names. A longer list ends with the "and more" line.
constexpr int32_t kPlayersPerLine = 6;
constexpr int32_t kPlayerLines = 16;

// Positions go through these two factors exactly once, in AddText, QueuePanel or PrintListLine. At
// 1280 × 960 both are 2, so callers must pass unscaled layout values.
float Sx() { return float(g_screenWidth) / 640.0f; }
float Sy() { return float(g_screenHeight) / 480.0f; }

// Control bytes would break the line: remote names and chat lose them before they are drawn.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text)
        if (uint8_t(c) >= 0x20) out += c;
    return out;
}

// Nothing is drawn here: the string waits in the shared batch until CTextInput::DrawAllText runs.
// Without a batch the text is skipped. Text must be CP932, as the batch font takes it.
void AddText(float x, float y, uint32_t colour, const std::string& text) {
    CTextBatch* batch = GetTextInputBatch();
    if (!batch) return;
    batch->SetPos(int32_t(x * Sx()), int32_t(y * Sy()));
    batch->SetColor(colour);
    batch->AddText(text.c_str());
}

// The text is converted on the first call and kept in the static array, so drawing the page each
// frame costs no further conversion.
const std::array<std::string, 16>& HelpLines() {
    static const std::array<std::string, 16> lines = [] {
        const char* const utf8[16] = {
            "  左メニューの各項目をパッド或いはキーボードの上下で選択、パッドの",
            "  決定ボタン／エンターキーで選択します。各項目の操作方法は以下の通りです。",
            "[CREATE] レースを作成します。レース作成が完了するとレースエントリーに",
            "         移り、他のプレイヤーの参加を待ちます。",
            "[ENTRY]  他のプレイヤーの作成したレースに参加します。レースを選択し、",
            "         決定するとそのゲームのレースエントリー画面に移ります。",
            "         ※[ENTRY]を選択していない時、レース選択の先頭に現在ロビーにいる",
            "           プレイヤーの人数が表示されます。",
            "[CHAT]   チャット入力モードです。IMEが使用可能ですがファンクションキー等",
            "         に割り当てられているIMEの特殊機能は使わないで下さい。特に",
            "         IME固有のウィンドウを開く操作を行うと、ゲームが操作不能になる",
            "         場合があります。",
            "         また、チャットを終了するときはパッドの決定ボタン",
            "         かTabキー、ESCキーを押してください。",
            "[HELP]   この画面です。",
            "[EXIT]   ロビーを終了します。",
        };
        std::array<std::string, 16> cp932;
        for (size_t i = 0; i < cp932.size(); ++i) cp932[i] = platform::Utf8ToCp932(utf8[i]);
        return cp932;
    }();
    return lines;
}

void QueuePanel(float x, float y, float scaleX, float scaleY, uint32_t colour) {
    QueueSprite(kPanel, x * Sx(), y * Sy(), scaleX * Sx(), scaleY * Sy(), 0, 0, 0, colour);
}

// The masks work on fadeColour so that every kind of line fades together. With fadeColour
// 0xFFF0F0F0, own lines become 0xFF00F000, sender -1 gives 0xFFF0F010 and sender -2 gives
// 0xFFF01010. Other negative ids give 0x7F707070, which halves the alpha too.
uint32_t ChatColour(const CLobbyScene& s, int32_t senderId) {
    if (senderId == s.ownId) return s.fadeColour & 0xFF00FF00;
    if (senderId >= 0) return s.fadeColour;
    if (senderId == -1) return s.fadeColour & 0xFFFFFF10;
    if (senderId == -2) return s.fadeColour & 0xFFFF1010;
    return s.fadeColour & 0x7F7F7F7F;
}

// Uses the font group, scale and spacing that are set at the time, so LobbyDrawRaceList must have
// selected and set them up first.
void PrintListLine(float x, float y, uint32_t colour, const char* text) {
    g_fontGroups->SetPos(x * Sx(), y * Sy());
    g_fontGroups->SetColor(colour);
    g_fontGroups->Print(text);
}

}  // namespace

// Evens out the line pitch over the font heights from TextInputFontHeight: 12, 14, 16 and 18 all
// give 15 layout units. Height 20 gives 17, or 15 for the chat log, which has to fit 20 lines into
// its panel.
int32_t LobbyLineHeight(int32_t f, bool chatLog) {
    if (f < 14) return f + 3;
    if (f < 16) return f + 1;
    if (f < 18) return f - 1;
    if (chatLog && f >= 20) return f - 5;
    return f - 3;
}

// Scrolls only as far as needed to keep the cursor in view. With 20 rows, first 0 and cursor 15,
// the result is 3, so rows 3 to 15 show. If the list shrinks to 14 rows while first is 7 and the
// cursor 8, first drops to 1 to keep the window full. The last step turns the head row's -1, or a
// short list's negative start, into 0.
int32_t LobbyFirstVisibleRow(int32_t cursor, int32_t first, int32_t rows) {
    first = std::min(first, cursor);
    first = std::max(first, cursor - (kVisibleRaceRows - 1));
    if (rows - first < kVisibleRaceRows) first = rows - kVisibleRaceRows;
    return std::max(first, 0);
}

void LobbyDrawStatus(const char* text, int32_t x, int32_t y, bool busy) {
    const CLobbyScene& s = g_lobbyScene;
    char line[128];
    if (busy) {
        static const char* const kDots[3] = {".", "..", "..."};
        // The dots change every 20 frames. The frame count must not be negative here, as it picks
        // the array entry.
        std::snprintf(line, sizeof line, "%s %s", text, kDots[(s.frames % 60) / 20]);
    } else {
        // Blinks over 64 frames: the mask tests bits 3 and 5, so the text is hidden in frames 0 to
        // 7 and 16 to 23 and shown in the others.
        if ((s.frames & 0x28) == 0) return;
        std::snprintf(line, sizeof line, "[ERROR] %s", text);
    }
    AddText(float(x), float(y), kStatusColour, line);
}

void LobbyDrawHelp() {
    const CLobbyScene& s = g_lobbyScene;
    const float l = float(LobbyLineHeight(s.fontHeight, false));
    AddText(160, 74, s.fadeColour & 0xFFFFFF20, "   HELP");
    // A batch entry has one colour, so the two-coloured head line is two entries at the same
    // place. The 13 leading blanks carry this one past "HELP", which ends after 7 columns.
    AddText(160, 74, s.fadeColour & 0xFFFF2020, "             *THIS DOCUMENT IS JAPANESE ONLY.");
    static const std::string title = platform::Utf8ToCp932("   ■ 操作説明 ■");
    AddText(160, 74 + l, s.fadeColour, title);
    const auto& lines = HelpLines();
    // The body starts three line heights below the head: at pitch 15 the first line is at 119 and
    // the sixteenth at 344.
    for (size_t i = 0; i < lines.size(); ++i)
        AddText(160, 74 + l + 2 * l + float(i) * l, s.fadeColour, lines[i]);
}

void LobbyDrawPlayersList() {
    const CLobbyScene& s = g_lobbyScene;
    const float l = float(LobbyLineHeight(s.fontHeight, false));
    static const std::string title = platform::Utf8ToCp932("   ■ Players List ■");
    AddText(160, 74, s.fadeColour, title);
    const size_t shown = std::min(s.players.size(), size_t(kPlayersPerLine * kPlayerLines));
    for (size_t line = 0; line * kPlayersPerLine < shown; ++line) {
        std::string text;
        for (size_t i = line * kPlayersPerLine; i < std::min(shown, (line + 1) * kPlayersPerLine);
             ++i) {
            std::string name = Printable(s.players[i].name);
            // Pads to 13 bytes to line up the columns, a two-byte character filling two of them. A
            // longer name is kept whole and pushes the rest of its line right.
            name.resize(std::max<size_t>(name.size(), 13), ' ');
            text += name;
        }
        AddText(160, 74 + 2 * l + float(line) * l, s.fadeColour, text);
    }
    if (s.players.size() > shown)
        AddText(160, 74 + 2 * l + float(kPlayerLines) * l, s.fadeColour, "   and more ...");
}

void LobbyDrawChatLog() {
    const CLobbyScene& s = g_lobbyScene;
    const float l = float(LobbyLineHeight(s.fontHeight, true));
    const size_t count = std::min(s.chat.size(), size_t(kChatLogLines));
    for (size_t i = 0; i < count; ++i) {
        const CLobbyChatLine& line = s.chat[i];  // newest first, at the bottom
        // Entry 0 takes the lowest line and older ones go upwards. At pitch 15 the newest is at
        // 355 and the twentieth at 70.
        const float y = 66 + 4 + 19 * l - float(i) * l;
        const uint32_t colour = ChatColour(s, line.senderId);
        // Lines with a negative sender id have no name. The text still starts in its own column,
        // five line heights to the right.
        if (line.senderId >= 0) AddText(152, y, colour, Printable(line.senderName));
        AddText(152 + 5 * l, y, colour, Printable(line.text));
    }
}

void LobbyDrawRaceList() {
    CLobbyScene& s = g_lobbyScene;
    if (!g_fontGroups || g_fontGroups->SelectGroup(g_stdFontGroup[9]) != 1) return;
    const int32_t rows = int32_t(s.races.size());
    // Races can vanish between frames, so a cursor beyond the end goes back to the head row before
    // it is used for scrolling.
    if (s.raceCursor >= rows) s.raceCursor = -1;
    s.firstRow = LobbyFirstVisibleRow(s.raceCursor, s.firstRow, rows);
    g_fontGroups->ResetStyle();
    g_fontGroups->SetScale(0.5f * Sx(), 0.375f * Sy());
    g_fontGroups->SetSpacing(-12.0f);
    const float l = float(LobbyLineHeight(s.fontHeight, false));
    const float x0 = 18, y0 = 44;
    const bool entry = s.state == kLobbyEntry;
    char text[32];
    if (entry) {
        PrintListLine(x0 + 10, y0, s.raceCursor == -1 ? s.highlight : kListDim, "EXIT");
    } else {
        std::snprintf(text, sizeof text, "PLAYER %3d", int(s.players.size()));
        PrintListLine(x0 + 8, y0, kListWhite, text);
    }
    PrintListLine(x0 - 2, y0 + l, 0xFFACACAC, "-----------");
    std::snprintf(text, sizeof text, "RACE %2d", rows);
    PrintListLine(x0 + 8, y0 + 2 * l, kListWhite, text);
    PrintListLine(x0 - 2, y0 + 3 * l, 0xFFACACAC, "-----------");
    for (int32_t row = s.firstRow; row < std::min(rows, s.firstRow + kVisibleRaceRows); ++row) {
        const uint32_t colour = entry && row == s.raceCursor ? s.highlight : kListDim;
        // The four head lines come first: at pitch 15 the first visible race is at 104 and the
        // thirteenth at 284.
        PrintListLine(x0, y0 + float(4 + row - s.firstRow) * l, colour,
                      Printable(s.races[size_t(row)].name).c_str());
    }
}

void LobbySceneDraw() {
    CLobbyScene& s = g_lobbyScene;
    // The menu is printed anew each frame: text left from the last frame would pile up until
    // the group is full, and the menu would stand still in its first frames.
    if (SelectOptionFontGroup(s.fontGroup)) s.menu.Draw();
    if (g_fontGroups && g_fontGroups->SelectGroup(g_stdFontGroup[9]) == 1)
        g_fontGroups->ResetStyle();
    const float a = s.slideA, b = s.slideB;
    // Each offset is 16 times its scale factor (238 = 16 × 14.875, 151 = 16 × 9.4375), so the
    // panel opens evenly from a point. Change the pairs together.
    QueuePanel(148 + (1 - a) * 238, 66 + (1 - a) * 151, 14.875f * a, 9.4375f * a,
               s.state == kLobbyHelp ? 0x80300000 : 0x80000000);
    QueuePanel(12 + (1 - b) * 60, 40 + (1 - b) * 130, 3.75f * b, 8.125f * b, 0x80000000);
    if (a >= 1.0f) {
        switch (s.state) {
            case kLobbyConnecting: LobbyDrawStatus("just a moment", 300, 200, true); break;
            case kLobbyCreate: LobbyDrawStatus("create race", 300, 200, true); break;
            case kLobbyError: {
                // Codes outside 1 to 16 show the unknown error, which also keeps the index inside
                // the text table.
                const int32_t code = s.errorCode >= 1 && s.errorCode <= 16 ? s.errorCode : 9;
                LobbyDrawStatus(g_lobbyErrorTexts[code], 300, 200, false);
                break;
            }
            case kLobbyLeaving: break;
            case kLobbyHelp:
                if (s.subStep == 1) LobbyDrawPlayersList();
                else LobbyDrawHelp();
                break;
            // Menu, entry and chat states all show the log.
            default: LobbyDrawChatLog(); break;
        }
    }
    if (b >= 1.0f && s.state != kLobbyConnecting && s.state != kLobbyCreate &&
        s.state != kLobbyLeaving)
        LobbyDrawRaceList();
    if (s.state == kLobbyChat) {
        // From 0 the input panel widens by an eighth per frame, and the text line appears at 8,
        // when it is fully open. Negative counts give the closing widths: -4 is full width and -1
        // a quarter.
        const float f = s.frames < 0 ? float(s.frames) * -0.25f
                                     : std::min(1.0f, float(s.frames) / 8.0f);
        QueuePanel(148, 376, 14.875f * f, 0.625f, 0x80000000);
        if (s.frames >= 8) GetTextInput().DrawLine();
    }
}
