#include "fonts/font_sheet_layout.h"

#include <cstring>

namespace content {
namespace {

constexpr int kCellW = 21, kCellH = 32, kColumns = 12;
constexpr char kType1Glyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Type 2, in the bottom 32 rows of sheet 51: the race HUD's small digits and its four words.
constexpr int kSmallTop = 96, kSmallW = 11, kSmallH = 16;
constexpr char kSmallGlyphs[] = "0123456789.";
struct Word {
    char character;
    const char* text;
    int x, y;
};
constexpr Word kWords[] = {
    {'L', "LAP", 124, 96}, {'T', "TIME", 190, 96}, {'l', "lap", 124, 112}, {'t', "time", 190, 112}};
constexpr int kWordW = 60;

GlyphCell GridCell(int index, char character) {
    return {(index % kColumns) * kCellW, (index / kColumns) * kCellH, kCellW, kCellH,
            std::string(1, character)};
}

}  // namespace

GlyphCell FontGlyphCell(int fontType, int character) {
    if (fontType == 0) {
        if (character < 33 || character > 126) return {};
        return GridCell(character - 33, char(character));
    }
    if (fontType == 1) {
        const char* at = character > 0 ? std::strchr(kType1Glyphs, character) : nullptr;
        return at ? GridCell(int(at - kType1Glyphs), char(character)) : GlyphCell{};
    }
    for (const Word& word : kWords)
        if (word.character == character) return {word.x, word.y, kWordW, kSmallH, word.text};
    const char* at = character > 0 ? std::strchr(kSmallGlyphs, character) : nullptr;
    if (!at) return {};
    return {int(at - kSmallGlyphs) * kSmallW, kSmallTop, kSmallW, kSmallH,
            std::string(1, char(character))};
}

int OverlayGlyphMember(int character) {
    if (character >= '0' && character <= '9') return 10 + (character - '0');
    if (character == '-' || character == ' ') return 22;
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    if (character < 'A' || character > 'Z') return 42;
    // The letter pictures follow the letter wheel's order, with its marks in between.
    if (character <= 'B') return 20 + (character - 'A');
    if (character <= 'E') return 24 + (character - 'C');
    if (character <= 'S') return 28 + (character - 'F');
    return 43 + (character - 'T');
}

}  // namespace content
