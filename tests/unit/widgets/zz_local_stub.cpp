// LOCAL ONLY: stand-ins until the real canvas/unicode/input land. Never committed.
#pragma GCC diagnostic ignored "-Wrestrict"
#include <deque>
#include <vector>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/lineedit.h>
#include <textmodes/platform/text/unicode.h>
namespace tmx {
namespace { std::deque<Event> q; }
// Never waits: an empty queue gives a default Event at once.
Event readEvent(int) { if (q.empty()) return {}; Event e = q.front(); q.pop_front(); return e; }
// Pushes to the front, so the event pushed last is read first: A then B comes back as B, A.
void pushEvent(const Event& e) { q.push_front(e); }
void mouseEvents(bool) {}
// Leaves the text unchanged and reports Esc.
EditResult editLine(std::string&, LineField&) { return EditResult::Esc; }
}
