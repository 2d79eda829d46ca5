#include "fonts/font_sheet_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace content {
namespace {

// Capitals about 18 pixels tall in 32-pixel rows.
const GlyphStyle kFrontEndStyle = {{TypeFace::kSansOblique, 26, 0.80f}, 25};
const GlyphStyle kCapitalStyle = {{TypeFace::kSansOblique, 26, 0.62f}, 25};

// Font type 0 is laid out by each glyph's ink: its rectangle is the ink, the 12 texels that
// the front end's spacing of -12 takes back and a gap of 2 between letters, split evenly on
// both sides, so that every letter advances by its own width plus the gap.
constexpr int kSheetSize = 256, kRowH = 32;
constexpr int kTakenBack = 12, kLetterGap = 2;
constexpr int kSide = (kTakenBack + kLetterGap) / 2;

std::array<GlyphCell, kGlyphCount> LayOutByInk() {
    std::array<GlyphCell, kGlyphCount> cells{};
    int x = 0, y = 0;
    for (int c = kFirstGlyph + 1; c < kFirstGlyph + kGlyphCount - 1; ++c) {
        const std::string text(1, char(c));
        const TextLine line = SetText(text, kFrontEndStyle.type);
        const int w = line.inkRight - line.inkLeft + 2 * kSide;
        if (x + w > kSheetSize) {
            x = 0;
            y += kRowH;
        }
        if (y + kRowH > kSheetSize) {
            std::fprintf(stderr, "content: the glyphs of font type 0 overflow their sheet\n");
            std::exit(1);
        }
        cells[size_t(c - kFirstGlyph)] = {x, y, w, kRowH, text};
        // The next rectangle may start where this ink ends: each side holds only blank texels.
        x += w - kSide;
    }
    return cells;
}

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
        static const std::array<GlyphCell, kGlyphCount> cells = LayOutByInk();
        if (character < 33 || character > 126) return {};
        return cells[size_t(character - kFirstGlyph)];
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

const GlyphStyle& FontGlyphStyle(int fontType) {
    return fontType == 0 ? kFrontEndStyle : kCapitalStyle;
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
