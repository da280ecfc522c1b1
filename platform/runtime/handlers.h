// The table that binds handler names in the forms to the system's functions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ux {

struct EventArgs {
  int keyCode = 0;    // key down: the Windows virtual-key code (13 Enter, 27 Esc, 83 'S')
  int modifiers = 0;  // key down: 1 Ctrl, 2 Shift, 4 Alt
  int item = 0;       // item chosen: 1-based
};

// A handler's result matters only for key down: false discards the key.
using Handler = std::function<bool(const EventArgs&)>;

class HandlerTable {
 public:
  void Add(std::string name, Handler h);
  void Add(std::string name, void (*f)());
  void Add(std::string name, bool (*f)(int keyCode, int modifiers));
  void Add(std::string name, void (*f)(int item));

  const Handler* Find(std::string_view name) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace ux
