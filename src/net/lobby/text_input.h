// Chat text input: queued strings drawn with one font object, the edit line behind the input
// method, and the drawn input line, behind the facade the lobby screen uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/x/font.h"
#include "platform/window/window.h"

class CTextBatch {
public:
    ~CTextBatch() { Release(); }
    // 0, or kFail with nothing made (every string is then ignored).
    platform::gfx::HResult Create(platform::gfx::Device* device, int32_t height,
                                  int32_t textCapacity, int32_t itemCapacity);
    void Release();
    void SetPos(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetColor(uint32_t argb) { colour_ = argb; }
    void AddText(const char* text);
    // Draws and empties the batch; without a sprite nothing is drawn and the strings stay.
    void DrawAll(platform::gfx::Sprite* sprite);
    int32_t Height() const { return height_; }
    size_t Count() const { return records_.size(); }

private:
    struct Record {
        platform::gfx::Rect rect;
        size_t offset;  // in the text buffer
        size_t length;
        uint32_t colour;
    };
    platform::gfx::Font* font_ = nullptr;
    std::vector<Record> records_;
    size_t itemCapacity_ = 0;
    std::vector<char> text_;  // text capacity + 1
    size_t used_ = 0;
    int32_t height_ = 0;
    int32_t x_ = 0, y_ = 0;
    uint32_t colour_ = 0xFFFFFFFF;
};

// The edit line the input method types into; one for the program.
class CImeEdit {
public:
    ~CImeEdit() { Release(); }
    bool Create(void* instance, platform::WindowHandle parent, int32_t limit);
    void Release();
    // The committed line into `buffer` (limit + 1 bytes), emptied.
    void TakeCommitted(char* buffer);
    bool GetComposition(char* buffer, size_t size);
    int32_t GetCompositionCursor();
    void GetCompositionAttr(char* buffer, size_t size);
    bool IsImeOpen();
    std::string GetEditText();
    int32_t GetEditSelStart();
    int32_t GetSelEnd();

private:
    bool created_ = false;
};

class CImeInputLine {
public:
    bool Create(void* instance, platform::WindowHandle window, CTextBatch* batch, int32_t limit,
                int32_t fontHeight);
    void Release();
    void SetPos(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }
    void Begin();
    void End();
    void Draw();
    bool TakeLine(char* buffer);
    bool IsActive() const { return active_; }

private:
    void DrawPart(const std::string& text, int32_t offset, uint32_t colour);

    CTextBatch* batch_ = nullptr;
    bool active_ = false;
    int32_t lastSelStart_ = 0, lastSelEnd_ = 0, caret_ = 0;
    int32_t limit_ = 0;
    int32_t height_ = 12;
    int32_t x_ = 0, y_ = 0;
};

class CTextInput {
public:
    // The edit line is made first, so it outlives the text input whose line releases it.
    CTextInput();
    ~CTextInput() { Destroy(); }
    bool Create(void* instance, platform::WindowHandle window);
    void Destroy();
    void DrawLine();
    // Draws and empties the batch with the shared sprite object.
    void DrawAllText();
    void BeginInput();
    void EndInput();
    bool TakeLine(char* buffer);
    int32_t FontHeight() const { return fontHeight_; }
    CTextBatch* Batch() { return batch_; }
    CImeInputLine* Line() { return line_; }

private:
    CTextBatch* batch_ = nullptr;
    CImeInputLine* line_ = nullptr;
    int32_t fontHeight_ = 12;
};

constexpr int32_t kTextInputLimit = 64;

CTextInput& GetTextInput();
// The edit line, made on first use and destroyed at exit.
CImeEdit& GetImeEditLine();
CTextBatch* GetTextInputBatch();
// True once after the player cancelled the input.
bool ConsumeInputCancel();
// The font height for a back buffer of that width.
int32_t TextInputFontHeight(int32_t screenWidth);
