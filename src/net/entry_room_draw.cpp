// What the entry rooms queue each frame: the course and laps, the eight rows with their names,
// machines and transmissions, and the menu. Scene 34 prints its words into three font groups;
// scene 33 spells its names in the menu set's glyph pictures.
#include "app/game_state.h"
#include "fonts/font_glyph_tables.h"
#include "fonts/font_groups.h"
#include "frontend/course_select.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/menu_style.h"
#include "net/entry_room.h"
#include "race/course/course_description.h"
#include "sprites/sprite_queue.h"

namespace {

enum RoomFontGroup { kTransmissionGroup = 0, kNameGroup = 1, kCourseGroup = 2 };

// Positions in the 640x480 layout. Row 7 lands at 142 + 26 * 7 = 324 in scene 34, and at 132 + 32
// * 7 = 356 in scene 33.
constexpr float kRowTop = 142, kRowStep = 26;
constexpr float kClassicRowTop = 132, kClassicRowStep = 32;
constexpr float kChoiceX = 200, kClassicChoiceX = 196;
constexpr float kNameX = 200, kReadyX = 12, kIconX = 412, kTransmissionX = 560;
constexpr float kClassicIconX = 400;
constexpr float kDashStep = 22;
constexpr float kGlyphStep = 22;
// A course name is drawn only when its alpha is above this: 0x20 is skipped, 0x21 is drawn.
constexpr uint32_t kShownAlpha = 0x20;
// The classic sound screen's rows 1..9 are the selectable courses' names, as picture pairs.
constexpr int32_t kClassicCourseNames = 211 + 2;

TextureHandle MenuPicture(int32_t member) {
    return MakeTextureHandle(1, member);
}

bool Used(const CRaceSlot& row) {
    return row.used != 0;
}

float RowY(const CEntryRoomScene& room, int32_t row) {
    return room.classic ? kClassicRowTop + kClassicRowStep * float(row) : kRowTop + kRowStep * float(row);
}

const SpriteMenuItem& Item(const CEntryRoomScene& room, int32_t item) {
    return (room.classic ? kClassicEntryRoomItems : kEntryRoomItems)[item];
}

// Scene 34 lays its pictures out scaled to the screen, scene 33 centred at their own size.
void Picture(const CEntryRoomScene& room, TextureHandle texture, float x, float y, uint32_t colour) {
    if (room.classic)
        QueueSpriteCentred(texture, x, y, 1, 1, 0, 0, 0, colour);
    else
        QueueSprite(texture, x * LayoutScaleX(), y * LayoutScaleY(), LayoutScaleX(), LayoutScaleY(), 0,
                    0, 0, colour);
}

// Returns false, with nothing printed, when there are no font groups or the room's group cannot be
// selected; the callers here ignore that, so the text is simply missing. Scale and position both
// carry the layout factors, which lines the text up with the scaled pictures.
bool PrintAt(const CEntryRoomScene& room, RoomFontGroup group, float x, float y, uint32_t colour,
             const char* text) {
    if (!g_fontGroups || g_fontGroups->SelectGroup(room.fontGroups[group]) != 1) return false;
    g_fontGroups->SetScale(LayoutScaleX(), LayoutScaleY());
    g_fontGroups->SetSpacing(kMenuTextSpacing);
    g_fontGroups->SetColor(colour);
    g_fontGroups->SetPos(x * LayoutScaleX(), y * LayoutScaleY());
    g_fontGroups->Print(text);
    return true;
}

void DrawDashes(const CEntryRoomScene& room, float x, float y) {
    for (int k = 0; k < 3; ++k) Picture(room, MenuPicture(kRoomDashMark), x + kDashStep * float(k), y, room.fadeColour);
}

void DrawGlyphName(const CEntryRoomScene& room, const CRaceSlot& row, float y) {
    // The size bound ends the loop for a name that fills its array without a closing zero.
    for (int k = 0; k < int(sizeof row.name) && row.name[k]; ++k) {
        const unsigned char c = static_cast<unsigned char>(row.name[k]);
        // The glyph table starts at the space, so 'A' (65) takes entry 33. Control codes and bytes
        // beyond the table are drawn as '?'.
        const TextureHandle glyph = c >= 32 && c < 32 + kFontGlyphCount ? kOverlayGlyphs[c - 32] : kOverlayGlyphs['?' - 32];
        Picture(room, glyph, kClassicChoiceX + kGlyphStep * float(k), y, kOpaqueWhite);
    }
}

}  // namespace

// The course names share one spot and each has its own colour. The alpha in the top byte decides
// which are seen, so two are drawn over each other when both are above the threshold.
void EntryRoomDrawLabels(const CEntryRoomScene& room) {
    const float y = Item(room, kRoomCourse).y;
    for (int32_t course = 0; course < kCourseCount; ++course) {
        const uint32_t colour = room.courseColours[course];
        if ((colour >> 24) <= kShownAlpha) continue;
        // Scene 33's pictures follow the list position, not the course number, hence the search:
        // the course at k = 3 uses picture 213 + 6 = 219. A course that is not in the list draws
        // nothing in either scene.
        for (int32_t k = 0; k < kCourseListCount; ++k) {
            if (g_courseList[k] != course) continue;
            if (room.classic)
                Picture(room, MenuPicture(kClassicCourseNames + 2 * k), kClassicChoiceX, y, colour);
            else
                PrintAt(room, kCourseGroup, kChoiceX, y, colour, GetCourseDescription(course).name);
        }
    }
}

void EntryRoomDrawIcons(const CEntryRoomScene& room) {
    const float x = room.classic ? kClassicChoiceX : kChoiceX;
    // The six pictures are queued at one spot without an alpha test, so the lap colours alone
    // decide which is seen.
    for (int32_t lap = 0; lap < kRoomLapChoices; ++lap)
        Picture(room, MenuPicture(kRoomLapPictures + lap), x, Item(room, kRoomLaps).y, room.lapColours[lap]);
}

void EntryRoomDrawRow(const CEntryRoomScene& room, int32_t row) {
    const CRaceSlot& r = room.rows[row];
    const float y = RowY(room, row);
    if (room.classic) {
        if (Used(r))
            DrawGlyphName(room, r, y);
        else
            DrawDashes(room, kClassicChoiceX, y);
        return;
    }
    PrintAt(room, kNameGroup, kNameX, y, kOpaqueWhite, Used(r) ? r.name : "---");
    if (Used(r) && r.ready == 1) PrintAt(room, kNameGroup, kReadyX, y, kOpaqueWhite, "OK");
}

void EntryRoomDrawRowIcons(const CEntryRoomScene& room, int32_t row) {
    const float x = room.classic ? kClassicIconX : kIconX;
    const float y = RowY(room, row);
    // An empty row's machines are all clear; its place shows the dash marks.
    if (!Used(room.rows[row])) {
        // Scene 33 already has dashes in this row's name column, drawn by EntryRoomDrawRow.
        if (!room.classic) DrawDashes(room, x, y);
        return;
    }
    // The icons share one place too, but here an alpha above zero is enough, without the threshold
    // the course names have.
    for (int32_t m = 0; m < kMachineTypeCount; ++m)
        if (room.machineColours[row][m] >> 24)
            Picture(room, MenuPicture(kRoomMachineIcons + m), x, y, room.machineColours[row][m]);
}

void EntryRoomDrawRowLabel(const CEntryRoomScene& room, int32_t row) {
    const CRaceSlot& r = room.rows[row];
    // Used is tested first, so whatever variant an empty slot holds has no effect. A variant other
    // than 0 or 1 also gives dashes.
    const char* label = !Used(r) ? "--" : r.variant == 0 ? "MT" : r.variant == 1 ? "AT" : "--";
    PrintAt(room, kTransmissionGroup, kTransmissionX, RowY(room, row), kOpaqueWhite, label);
}

void EntryRoomDraw(const CEntryRoomScene& room) {
    if (!room.classic)
        for (int32_t group : room.fontGroups) SelectOptionFontGroup(group);
    EntryRoomDrawLabels(room);
    EntryRoomDrawIcons(room);
    for (int32_t row = 0; row < kRaceSlotCount; ++row) {
        EntryRoomDrawRow(room, row);
        EntryRoomDrawRowIcons(room, row);
        if (!room.classic) EntryRoomDrawRowLabel(room, row);
    }
    // The menu is queued after the rows and sized as Picture does it: own size in scene 33, scaled
    // to the screen in scene 34.
    if (room.classic)
        room.menu.Draw();
    else
        room.menu.DrawScaled();
}
