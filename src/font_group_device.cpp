#include "font_groups.h"

// The device side of the font groups: glyph sheets, vertex buffers and drawing.

platform::gfx::Texture* LookupGlyphSheet(TextureHandle) {
    return nullptr;
}

bool CFontGroupManager::CreateGlyphBuffer(FontGroup&) {
    return true;
}

void CFontGroupManager::Render() {}

void CFontGroupManager::ReleaseGlyphBuffer(FontGroup&) {}
