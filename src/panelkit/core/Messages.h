#pragma once
#include <cstdint>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A message as the controls' dispatch sees it: an id, two parameters and a
/// result. Perform delivers one synchronously.
struct PANELKIT_API TMessage {
    uint32_t Msg = 0;      ///< the id: WM_SIZE, CM_MOUSEENTER, ...
    intptr_t WParam = 0;   ///< the first parameter, as the id defines it
    intptr_t LParam = 0;   ///< the second parameter
    intptr_t Result = 0;   ///< the handler's answer, returned by Perform
};

///@{
/// Window messages: what the backend's events become, delivered to the
/// control they concern (the mouse's to the control under the pointer or
/// holding the capture, the keys' to the focused one).
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
///@}
/// One typed character: WParam is its code point. Sent to the focused control
/// while text input is on (StartTextInput), after the key's WM_KEYDOWN.
constexpr uint32_t WM_CHAR = 0x0102;
/// An input method's unfinished composition changed: LParam points to a
/// TComposition, whose empty Text ends it without committing anything.
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
///@{
/// Window messages: what the backend's events become, delivered to the
/// control they concern (the mouse's to the control under the pointer or
/// holding the capture, the keys' to the focused one).
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
///@}
///@{
/// Button messages carry the shift state in WParam's low 16 bits and, above,
/// which click of a multiple click this is (1 for a single click).
inline intptr_t PackMouseButton(uint16_t shift, int clicks) {
    return static_cast<intptr_t>((static_cast<int64_t>(clicks < 1 ? 1 : clicks) << 16) | shift);
}
inline int MouseClicksOf(intptr_t wp) {
    const int n = static_cast<int>(static_cast<int64_t>(wp) >> 16);
    return n < 1 ? 1 : n;
}
///@}
/// WParam: the shift state in the low 16 bits, the wheel delta (WHEEL_DELTA
/// a notch, positive away from the user) above; LParam: the screen point.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
/// The wheel's turn for one notch.
constexpr int WHEEL_DELTA = 120;
///@{
/// Packs and unpacks WM_MOUSEWHEEL's WParam.
inline intptr_t PackWheel(int32_t delta, uint16_t shift) {
    return static_cast<intptr_t>((static_cast<int64_t>(delta) << 16) | shift);
}
inline int32_t WheelDeltaOf(intptr_t wp) { return static_cast<int32_t>(static_cast<int64_t>(wp) >> 16); }
///@}

///@{
/// Control messages: sent by the controls themselves when the state they
/// name changes (CM_MOUSEENTER and CM_MOUSELEAVE by the loop's idle pass),
/// to the control concerned; the CM_PARENT... ones go to the children of a
/// control whose property they may follow.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 3;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 5;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 6;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 8;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 9;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 10;
///@}
/// Sent by a form whose window lost the user's attention to the control
/// holding its capture and to its focused control: modes such as an open
/// list end.
constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
///@{
/// Control messages: sent by the controls themselves when the state they
/// name changes (CM_MOUSEENTER and CM_MOUSELEAVE by the loop's idle pass),
/// to the control concerned; the CM_PARENT... ones go to the children of a
/// control whose property they may follow.
constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 11;
constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 12;
constexpr uint32_t CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr uint32_t CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
///@}

///@{
/// Mouse messages carry the client point in LParam, packed as two signed
/// 16-bit halves would lose range, so we keep full 32-bit coordinates.
inline intptr_t PackPoint(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) |
                                 static_cast<uint32_t>(x));
}
inline int32_t PointX(intptr_t lp) { return static_cast<int32_t>(static_cast<uint64_t>(lp) & 0xFFFFFFFFu); }
inline int32_t PointY(intptr_t lp) { return static_cast<int32_t>(static_cast<uint64_t>(lp) >> 32); }
///@}

/// An input method's composition (WM_IME_COMPOSITION): the text shown so far,
/// and the caret and highlighted span inside it, in bytes.
struct PANELKIT_API TComposition {
    const char* Text = "";  ///< UTF-8, not terminated: Length bytes
    int32_t Length = 0;  ///< bytes of Text
    int32_t Cursor = 0;  ///< the caret's byte offset
    int32_t SelLength = 0;  ///< bytes highlighted from the caret
};

///@{
/// Virtual key codes used by the standard controls.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_MENU = 0x12;  ///< either Alt key
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_F4 = 0x73;
///@}

}  // namespace panelkit
