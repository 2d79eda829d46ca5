/*
 * Handles the typed chat line, IME composition included, and the text batch that the lobby pages
 * share with it. During a frame strings are collected in CTextBatch, and DrawAll prints and
 * empties it, so DrawLine has to come before DrawAllText. CImeInputLine reads text, selection and
 * composition through CImeEdit and turns them into coloured batch entries. CTextInput owns the
 * batch and the line; Create must run first, and the line gives and draws nothing until
 * BeginInput.
 */
#include "net/lobby/text_input.h"

#include <algorithm>
#include <cstring>

#include "app/game_state.h"
#include "platform/textinput/ime.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kSelectionPink = 0xFFFF8080;
constexpr int32_t kTextCapacity = 6564;
// Entries beyond this are dropped. The help page, for comparison, takes 19: three for its heads
// and 16 lines.
constexpr int32_t kItemCapacity = 100;
// "ＭＳゴシック" in CP932.
constexpr char kFaceName[] = "\x82\x6C\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4E";

}  // namespace

// Can be called again, as it releases the old font first. On failure the item capacity stays 0,
// which makes AddText drop every string.
platform::gfx::HResult CTextBatch::Create(platform::gfx::Device* device, int32_t height,
                                          int32_t textCapacity, int32_t itemCapacity) {
    Release();
    if (height <= 0) height = 16;
    if (textCapacity <= 0) textCapacity = 16;
    if (itemCapacity <= 0) itemCapacity = 1;
    height_ = height;
    platform::gfx::FontDesc desc;
    desc.height = height;
    desc.weight = 500;
    desc.charSet = 128;
    desc.outputPrecision = 2;
    desc.pitchAndFamily = 65;
    desc.faceName = kFaceName;
    if (platform::gfx::Failed(platform::gfx::CreateFontIndirect(device, desc, &font_))) {
        Release();
        return platform::gfx::kFail;
    }
    itemCapacity_ = size_t(itemCapacity);
    records_.reserve(itemCapacity_);
    text_.assign(size_t(textCapacity) + 1, '\0');
    return platform::gfx::kOk;
}

void CTextBatch::Release() {
    if (font_) font_->Release();
    font_ = nullptr;
    records_.clear();
    itemCapacity_ = 0;
    text_.clear();
    used_ = 0;
}

void CTextBatch::AddText(const char* text) {
    if (!text) return;
    const size_t length = std::strlen(text);
    // A string that does not fit is dropped whole, not cut. The item test must come first: in a
    // batch without a font text_ is empty and size() - 1 would wrap round, but a capacity of 0 has
    // already ended the call.
    if (records_.size() >= itemCapacity_ || used_ + length + 1 >= text_.size() - 1) return;
    std::memcpy(text_.data() + used_, text, length + 1);
    // Allows half the height plus one spare pixel for each byte, so that the rectangle does not
    // clip the text: 10 bytes at height 12 get 70 pixels.
    const int32_t width = int32_t(length) * (height_ / 2 + 1);
    records_.push_back({{x_, y_, x_ + width, y_ + height_}, used_, length, colour_});
    used_ += length + 1;
}

void CTextBatch::DrawAll(platform::gfx::Sprite* sprite) {
    if (!font_ || !sprite) return;
    // The length -1 makes the font read up to the terminator that AddText copied along with each
    // string.
    for (const Record& r : records_)
        font_->DrawText(sprite, text_.data() + r.offset, -1, &r.rect, 0, r.colour);
    // Position and colour are reset with the entries, so no setting carries over to the next
    // frame. An early return above leaves the entries queued.
    records_.clear();
    used_ = 0;
    x_ = y_ = 0;
    colour_ = kWhite;
}

bool CImeEdit::Create(void*, platform::WindowHandle parent, int32_t limit) {
    // Linux has no instance handle: the window stands in.
    if (!parent) return false;
    created_ = platform::CreateImeEdit(parent, size_t(limit));
    return created_;
}

void CImeEdit::Release() {
    if (created_) platform::DestroyImeEdit();
    created_ = false;
}

// No size is passed: the buffer must hold the longest line the edit can give and its terminator.
// Without an edit the result is an empty string.
void CImeEdit::TakeCommitted(char* buffer) {
    platform::LineEdit* edit = platform::GetImeEdit();
    const std::string line = edit ? edit->TakeCommitted() : std::string();
    std::memcpy(buffer, line.c_str(), line.size() + 1);
}

bool CImeEdit::GetComposition(char* buffer, size_t size) {
    // The zero fill also ends the copied text, which is cut to size - 1 bytes.
    std::memset(buffer, 0, size);
    platform::LineEdit* edit = platform::GetImeEdit();
    if (!edit || size == 0) return false;
    const std::string& text = edit->Composition();
    std::memcpy(buffer, text.data(), std::min(text.size(), size - 1));
    return buffer[0] != '\0';
}

int32_t CImeEdit::GetCompositionCursor() {
    platform::LineEdit* edit = platform::GetImeEdit();
    return edit ? int32_t(edit->CompositionCursor()) : 0;
}

void CImeEdit::GetCompositionAttr(char* buffer, size_t size) {
    std::memset(buffer, 0, size);
    platform::LineEdit* edit = platform::GetImeEdit();
    if (!edit || size == 0) return;
    const std::string& attributes = edit->CompositionAttributes();
    // Cut by the same rule as the composition text, so that attribute i belongs to text byte i
    // when both buffers have the same size.
    std::memcpy(buffer, attributes.data(), std::min(attributes.size(), size - 1));
}

bool CImeEdit::IsImeOpen() { return platform::IsImeOpen(); }

std::string CImeEdit::GetEditText() {
    platform::LineEdit* edit = platform::GetImeEdit();
    return edit ? edit->Text() : std::string();
}

int32_t CImeEdit::GetEditSelStart() {
    platform::LineEdit* edit = platform::GetImeEdit();
    return edit ? int32_t(edit->SelStart()) : 0;
}

int32_t CImeEdit::GetSelEnd() {
    platform::LineEdit* edit = platform::GetImeEdit();
    return edit ? int32_t(edit->SelEnd()) : 0;
}

bool CImeInputLine::Create(void* instance, platform::WindowHandle window, CTextBatch* batch,
                           int32_t limit, int32_t fontHeight) {
    batch_ = batch;
    limit_ = limit;
    height_ = fontHeight;
    return GetImeEditLine().Create(instance, window, limit);
}

void CImeInputLine::Release() {
    End();
    GetImeEditLine().Release();
}

// Position and size are handed over only here, so they must be set before input begins. A second
// call while active changes nothing.
void CImeInputLine::Begin() {
    if (active_) return;
    // The candidate list opens under the line, where the player looks.
    platform::BeginImeInput(x_, y_ + height_, limit_ * height_ / 2, height_, g_screenWidth,
                            g_screenHeight);
    active_ = true;
    lastSelStart_ = lastSelEnd_ = caret_ = 0;
}

// Does nothing when inactive, so Release can call it whether or not input was begun.
void CImeInputLine::End() {
    if (!active_) return;
    active_ = false;
    platform::EndImeInput();
}

// An empty line counts as no line. When inactive, the buffer is left untouched.
bool CImeInputLine::TakeLine(char* buffer) {
    if (!buffer || !active_) return false;
    GetImeEditLine().TakeCommitted(buffer);
    return buffer[0] != '\0';
}

void CImeInputLine::DrawPart(const std::string& text, int32_t offset, uint32_t colour) {
    if (!batch_ || text.empty()) return;
    // Offsets count bytes, each half the font height wide: offset 5 at height 12 is 30 pixels.
    batch_->SetPos(x_ + offset * height_ / 2, y_);
    batch_->SetColor(colour);
    batch_->AddText(text.c_str());
}

void CImeInputLine::Draw() {
    if (!active_) return;
    CImeEdit& edit = GetImeEditLine();
    const std::string text = edit.GetEditText();
    const int32_t s = edit.GetEditSelStart(), e = edit.GetSelEnd();
    // The edit reports only the selection's ends, so the caret is taken to be at the end that
    // moved. From a caret at 3, a selection of 3 to 4 moves it to 4, and one of 2 to 3 moves it to
    // 2. If neither end moved it stays.
    if (s == e) caret_ = s;
    else if (e != lastSelEnd_) caret_ = e;
    else if (s != lastSelStart_) caret_ = s;
    lastSelStart_ = s;
    lastSelEnd_ = e;

    char composition[129];
    char attributes[129];
    const bool composing = edit.GetComposition(composition, sizeof composition);
    const auto part = [&](int32_t from, int32_t to) {
        return text.substr(size_t(from), size_t(to - from));
    };
    const int32_t end = int32_t(text.size());
    if (!composing) {
        DrawPart(part(0, s), 0, kWhite);
        DrawPart(part(s, e), s, kSelectionPink);
        DrawPart(part(e, end), e, kWhite);
        // The bar is drawn as a character, moved 3 pixels left to stand between two letters. Caret
        // 4 at height 12 gives x_ + 21.
        batch_->SetPos(x_ + caret_ * height_ / 2 - 3, y_);
        batch_->SetColor(edit.IsImeOpen() ? kYellow : kWhite);
        batch_->AddText("|");
        return;
    }
    edit.GetCompositionAttr(attributes, sizeof attributes);
    const int32_t n = int32_t(std::strlen(composition));
    // The underline is a second string of the same length over the composition. Blanks keep each
    // underscore below its byte.
    std::string underline(size_t(n), ' ');
    for (int32_t i = 0; i < n; ++i)
        if (attributes[i] == 1) underline[size_t(i)] = '_';
    const auto drawComposition = [&](int32_t offset) {
        DrawPart(composition, offset, kYellow);
        DrawPart(underline, offset, kYellow);
    };
    // The composition is shown at the caret, and whatever follows moves right by its n bytes. Take
    // "abcdef" with "cd" selected and n = 3: with the caret at 2 the parts start at 0, 2
    // (composition), 5 and 7; with the caret at 4 they start at 0, 2, 4 (composition) and 7.
    if (s == e) {
        DrawPart(part(0, caret_), 0, kWhite);
        drawComposition(caret_);
        DrawPart(part(caret_, end), caret_ + n, kWhite);
    } else if (caret_ == s) {
        DrawPart(part(0, s), 0, kWhite);
        drawComposition(s);
        DrawPart(part(s, e), s + n, kSelectionPink);
        DrawPart(part(e, end), e + n, kWhite);
    } else {
        DrawPart(part(0, s), 0, kWhite);
        DrawPart(part(s, e), s, kSelectionPink);
        drawComposition(e);
        DrawPart(part(e, end), e + n, kWhite);
    }
    // The composition's own cursor counts from its start, so the caret offset is added to it.
    batch_->SetPos(x_ + (edit.GetCompositionCursor() + caret_) * height_ / 2 - 3, y_);
    batch_->SetColor(kYellow);
    batch_->AddText("|");
}

// Each limit belongs to the next step: a width of 1024 gives 16, not 14.
int32_t TextInputFontHeight(int32_t screenWidth) {
    if (screenWidth < 800) return 12;
    if (screenWidth < 1024) return 14;
    if (screenWidth < 1280) return 16;
    if (screenWidth < 1600) return 18;
    return 20;
}

// Constructs the shared edit before this object is complete. Statics are destroyed in reverse
// order, so the edit outlives this object, whose line still uses it on release.
CTextInput::CTextInput() { GetImeEditLine(); }

bool CTextInput::Create(void* instance, platform::WindowHandle window) {
    // The old line still points to this batch, but its Release below does not use it.
    delete batch_;
    fontHeight_ = TextInputFontHeight(g_screenWidth);
    batch_ = new CTextBatch;
    // A batch without a font ignores its strings; the game goes on without chat text.
    batch_->Create(g_d3dDevice, fontHeight_, kTextCapacity, kItemCapacity);
    if (line_) {
        // Every line shares the one IME edit. Releasing the old line after the new one's Create
        // would destroy the edit just made.
        line_->Release();
        delete line_;
    }
    line_ = new CImeInputLine;
    line_->Create(instance, window, batch_, kTextInputLimit, fontHeight_);
    line_->SetPos(50, 300);
    return true;
}

// The line goes first because it borrows the batch. The null pointers turn later draw and input
// calls into no-ops and allow a second Destroy.
void CTextInput::Destroy() {
    if (line_) {
        line_->Release();
        delete line_;
    }
    line_ = nullptr;
    delete batch_;
    batch_ = nullptr;
}

void CTextInput::DrawLine() {
    if (line_) line_->Draw();
}

void CTextInput::DrawAllText() {
    if (batch_) batch_->DrawAll(g_sprite);
}

void CTextInput::BeginInput() {
    if (line_) line_->Begin();
}

void CTextInput::EndInput() {
    if (line_) line_->End();
}

bool CTextInput::TakeLine(char* buffer) { return line_ && line_->TakeLine(buffer); }

CTextInput& GetTextInput() {
    static CTextInput input;
    return input;
}

CImeEdit& GetImeEditLine() {
    static CImeEdit edit;
    return edit;
}

CTextBatch* GetTextInputBatch() { return GetTextInput().Batch(); }

// Asks the platform edit directly, so it does not depend on the input line being active. Without
// an edit the answer is false.
bool ConsumeInputCancel() {
    platform::LineEdit* edit = platform::GetImeEdit();
    return edit && edit->ConsumeCancel();
}
