/*
 * Edits one line of text in place: key presses move the cursor or delete beside it, characters are
 * inserted at it, and Draw paints it as a blinking bar. The cursor is a separate index into a text
 * that can be replaced at any time, so OnKeyDown, OnChar and Draw clamp it to the current length
 * before they use it. In edit mode key releases go to placing the window, and Enter is no longer
 * reported to the parent.
 */
#include "engine/ui/EditField.h"

#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void UIEditField::Load(const char* file, const char* section)
{
    UIWndButtonCapped::Load(file, section);
    if (!file || !section) {
        return;
    }
    cursorColor
        = PackedColor(iniGetInt(file, section, "CursorR", 255), iniGetInt(file, section, "CursorG", 255),
            iniGetInt(file, section, "CursorB", 255), iniGetInt(file, section, "CursorA", 255));
    const int size = iniGetInt(file, section, "strsize", UI_TEXT_SIZE);
    // The limit counts the terminating zero, so strsize=8 lets OnChar accept seven characters.
    // Zero, negative or oversized values fall back to the whole buffer.
    maxLength = static_cast<int16_t>(size <= 0 || size > UI_TEXT_SIZE ? UI_TEXT_SIZE : size);
}

int UIEditField::TextLength() const
{
    return static_cast<int>(strLenW(text));
}

void UIEditField::ClampCursor()
{
    cursor = static_cast<int16_t>(std::clamp(static_cast<int>(cursor), 0, TextLength()));
}

int UIEditField::OnKeyDown(int key, int)
{
    if (uiEditMode()) {
        return 0;
    }
    ClampCursor();
    const int length = TextLength();
    switch (key) {
    case plat::VK_BACK:
        if (cursor > 0) {
            // Moves the tail one place left together with its terminator: "abc" with the cursor at
            // 2 becomes "ac" with the cursor at 1. A forward copy may overlap like this because
            // the target lies before the source.
            std::copy(text + cursor, text + length + 1, text + cursor - 1);
            --cursor;
        }
        return 1;
    case plat::VK_DELETE:
        if (cursor < length) {
            std::copy(text + cursor + 1, text + length + 1, text + cursor);
        }
        return 1;
    case plat::VK_HOME:
        cursor = 0;
        return 1;
    case plat::VK_END:
        cursor = static_cast<int16_t>(length);
        return 1;
    case plat::VK_LEFT:
        if (cursor > 0) {
            --cursor;
        }
        return 1;
    case plat::VK_RIGHT:
        if (cursor < length) {
            ++cursor;
        }
        return 1;
    default:
        return 0;
    }
}

int UIEditField::OnKeyUp(int key, int lparam)
{
    // The parent may delete this field while it handles the command; the pass holds that deletion
    // back until the method is done.
    UIWndPass pass;
    if (uiEditMode()) {
        if (UIWnd::OnKeyUp(key, lparam)) {
            return 1;
        }
        return EditKeyUp(key, lparam);
    }
    if (key == plat::VK_RETURN) {
        return parent ? parent->OnCommand(this) : 0;
    }
    return 0;
}

int UIEditField::OnChar(int character, int)
{
    // Control characters (Backspace, Enter, Escape arrive as characters too) are never text.
    if (character < 0x20 || character > 0xFFFF) {
        return 0;
    }
    ClampCursor();
    const char16_t glyph[2] = {static_cast<char16_t>(character), 0};
    // A character that the font gives no width would be invisible in the text, so it is refused.
    if (uiTextWidthW(font, glyph, 1) == 0) {
        return 0;
    }
    const int length = TextLength();
    if (length >= maxLength - 1 || length >= UI_TEXT_SIZE - 1) {
        return 0;
    }
    // The insertion is built in a second buffer, so that a result too wide for the field can be
    // dropped with the text and cursor untouched.
    char16_t edited[UI_TEXT_SIZE];
    std::copy(text, text + cursor, edited);
    edited[cursor] = glyph[0];
    std::copy(text + cursor, text + length + 1, edited + cursor + 1);
    if (uiTextWidthW(font, edited) >= std::abs(xs)) {
        return 0;
    }
    // The count covers the old length, the new character and the terminator.
    std::copy(edited, edited + length + 2, text);
    ++cursor;
    return 1;
}

void UIEditField::SetValue(float value)
{
    const float position = std::nearbyint(value);
    cursor = static_cast<int16_t>(position <= 0.0f ? 0 : position >= UI_TEXT_SIZE ? UI_TEXT_SIZE : position);
}

int UIEditField::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    UIWndButtonCapped::Draw();
    // Bit 9 of the clock flips every 512 units, which makes the cursor blink.
    if ((state == UI_STATE_ACTIVE || state == UI_STATE_PRESS) && (clock & (1 << 9))) {
        ClampCursor();
        const int fontHeight = uiFontHeight(font);
        int cx = x + uiTextWidthW(font, text, cursor);
        // Centred text starts half the free width further right, and the cursor has to follow it.
        if (xalign == 0) {
            cx += (xs - uiTextWidthW(font, text)) / 2;
        }
        grFillRect(cx, y + (ys - fontHeight) / 2, cx + 3, y + (ys + fontHeight) / 2, cursorColor);
    }
    return 0;
}
