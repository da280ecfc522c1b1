/*
 * Turns GDK keyvals and key events into the runtime's key codes and modifier bits.
 * VirtualKeyOfKeyval maps letters, digits, keypad digits and F1 to F12 by arithmetic on contiguous
 * keyval ranges. It then searches a fixed table for the remaining keys and returns 0 when nothing
 * matches. MapKey translates the hardware keycode again with Shift, Ctrl, Alt and Caps Lock
 * cleared, so a shifted symbol reports its unshifted key; it falls back to the event's own keyval
 * and adds Ctrl, Shift and Alt as bits 1, 2 and 4.
 */
#include "platform/gtk/keys.h"

namespace ux::gtkview {

int VirtualKeyOfKeyval(guint keyval) {
  // Upper-casing first makes 'a' and 'A' both give 'A' (65); keyvals outside the letter range come
  // back unchanged and are tested below.
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) return static_cast<int>('A' + (upper - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<int>('0' + (keyval - GDK_KEY_0));
  // Keypad digits count up from 96, so KP_7 gives 103; with Num Lock off the keypad sends KP_Home
  // and similar keyvals, which the table maps instead.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return static_cast<int>(96 + (keyval - GDK_KEY_KP_0));
  // F1 gives 112 and F12 gives 123; keyvals beyond F12 fall through to the table and then to 0.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<int>(112 + (keyval - GDK_KEY_F1));
  struct Pair {
    guint keyval;
    int code;
  };
  static const Pair table[] = {
      {GDK_KEY_Return, 13},       {GDK_KEY_KP_Enter, 13},     {GDK_KEY_ISO_Enter, 13},
      {GDK_KEY_Escape, 27},       {GDK_KEY_Tab, 9},           {GDK_KEY_ISO_Left_Tab, 9},
      {GDK_KEY_KP_Tab, 9},        {GDK_KEY_BackSpace, 8},     {GDK_KEY_Delete, 46},
      {GDK_KEY_KP_Delete, 46},    {GDK_KEY_Insert, 45},       {GDK_KEY_KP_Insert, 45},
      {GDK_KEY_Home, 36},         {GDK_KEY_KP_Home, 36},      {GDK_KEY_End, 35},
      {GDK_KEY_KP_End, 35},       {GDK_KEY_Page_Up, 33},      {GDK_KEY_KP_Page_Up, 33},
      {GDK_KEY_Page_Down, 34},    {GDK_KEY_KP_Page_Down, 34}, {GDK_KEY_Left, 37},
      {GDK_KEY_KP_Left, 37},      {GDK_KEY_Up, 38},           {GDK_KEY_KP_Up, 38},
      {GDK_KEY_Right, 39},        {GDK_KEY_KP_Right, 39},     {GDK_KEY_Down, 40},
      {GDK_KEY_KP_Down, 40},      {GDK_KEY_space, 32},        {GDK_KEY_KP_Space, 32},
      {GDK_KEY_Shift_L, 16},      {GDK_KEY_Shift_R, 16},      {GDK_KEY_Control_L, 17},
      {GDK_KEY_Control_R, 17},    {GDK_KEY_Alt_L, 18},        {GDK_KEY_Alt_R, 18},
      {GDK_KEY_Pause, 19},        {GDK_KEY_Caps_Lock, 20},    {GDK_KEY_Menu, 93},
      {GDK_KEY_KP_Multiply, 106}, {GDK_KEY_KP_Add, 107},      {GDK_KEY_KP_Subtract, 109},
      {GDK_KEY_KP_Decimal, 110},  {GDK_KEY_KP_Divide, 111},   {GDK_KEY_semicolon, 186},
      {GDK_KEY_equal, 187},       {GDK_KEY_comma, 188},       {GDK_KEY_minus, 189},
      {GDK_KEY_period, 190},      {GDK_KEY_slash, 191},       {GDK_KEY_grave, 192},
      {GDK_KEY_bracketleft, 219}, {GDK_KEY_backslash, 220},   {GDK_KEY_bracketright, 221},
      {GDK_KEY_apostrophe, 222},
  };
  // A linear scan of the table for each key event; several keyvals share one code, for example the
  // three Enter keyvals all give 13.
  for (const Pair& p : table)
    if (p.keyval == keyval) return p.code;
  return 0;
}

KeyInput MapKey(const GdkEventKey& event) {
  KeyInput key;
  // The keyval of the key without Shift, Ctrl, Alt and Caps Lock (Num Lock
  // kept, so the keypad still gives digits when it is on).
  guint base = event.keyval;
  const auto plain = static_cast<GdkModifierType>(
      event.state & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_LOCK_MASK));
  guint translated = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  // If the translation fails, base stays the event's own keyval.
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, plain, event.group,
                                          &translated, nullptr, nullptr, nullptr))
    base = translated;
  key.keyCode = VirtualKeyOfKeyval(base);
  // When the unshifted keyval has no code, the keyval as typed is tried, so 0 results only when
  // both are unknown.
  if (key.keyCode == 0) key.keyCode = VirtualKeyOfKeyval(event.keyval);
  // The modifier bits come from the real event state, not from the cleared mask used for
  // translation.
  if (event.state & GDK_CONTROL_MASK) key.modifiers |= 1;
  if (event.state & GDK_SHIFT_MASK) key.modifiers |= 2;
  if (event.state & GDK_MOD1_MASK) key.modifiers |= 4;
  return key;
}

}  // namespace ux::gtkview
