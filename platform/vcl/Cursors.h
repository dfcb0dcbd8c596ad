// The program-wide cursor: SetCursor shows one over every window of the program and returns
// the one it replaced.
#pragma once

class QWidget;

namespace vcl {

using HCURSOR = int; // a Qt cursor shape; crDefault for the windows' own cursors
constexpr HCURSOR crDefault = -1;
// The hourglass.
HCURSOR LoadWaitCursor();
HCURSOR SetCursor(HCURSOR cursor);

// Shows the cursor while it lives and puts back the one it replaced, however the block ends.
class ScopedCursor {
  public:
    explicit ScopedCursor(HCURSOR cursor) : previous_(SetCursor(cursor)) {}
    ~ScopedCursor() { SetCursor(previous_); }
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;

  private:
    HCURSOR previous_;
};

// Cursors of the program's own, made from XPM data ('.' transparent, 'X' black, ' ' white).
HCURSOR LoadCursorXpm(const char* const* xpm, int hotX, int hotY);
void DestroyCursor(HCURSOR cursor);
// The screen's table of custom cursors: a positive number stands for a loaded cursor.
void SetScreenCursor(int index, HCURSOR cursor);
void RemoveScreenCursor(int index);
// Shows the screen's cursor of that number over the widget; 0 gives it its default cursor.
void SetControlCursor(QWidget* widget, int index);
// The hourglass over the widget, or its own cursor back.
void SetControlBusy(QWidget* widget, bool busy);

} // namespace vcl
