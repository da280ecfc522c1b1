/*
 * Stores handlers by name. The function-pointer overloads wrap their function in a Handler that
 * reads the EventArgs fields it needs, returning true when the function returns nothing, and Find
 * gives null for an unknown name.
 */
#include "platform/runtime/handlers.h"

#include <cstdio>
#include <cstdlib>

namespace ux {

void HandlerTable::Add(std::string name, Handler h) {
  auto [it, inserted] = handlers_.emplace(std::move(name), std::move(h));
  // A name added twice aborts: emplace keeps the first handler, so the second would otherwise be
  // dropped without notice.
  if (!inserted) {
    std::fprintf(stderr, "handler bound twice: %s\n", it->first.c_str());
    std::abort();
  }
}

void HandlerTable::Add(std::string name, void (*f)()) {
  Add(std::move(name), Handler([f](const EventArgs&) { f(); return true; }));
}

void HandlerTable::Add(std::string name, bool (*f)(int, int)) {
  Add(std::move(name), Handler([f](const EventArgs& a) { return f(a.keyCode, a.modifiers); }));
}

void HandlerTable::Add(std::string name, void (*f)(int)) {
  Add(std::move(name), Handler([f](const EventArgs& a) { f(a.item); return true; }));
}


const Handler* HandlerTable::Find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}


}  // namespace ux
