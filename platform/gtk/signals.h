// Signal connections that end with their owner: each connected object is
// kept alive (a reference) until the handler is disconnected, so a widget
// destroyed first by its container never calls into a deleted owner.
#pragma once

#include <glib-object.h>

#include <utility>
#include <vector>

namespace ux::gtkview {

class SignalSet {
 public:
  SignalSet() = default;
  ~SignalSet() { DisconnectAll(); }
  SignalSet(const SignalSet&) = delete;
  SignalSet& operator=(const SignalSet&) = delete;

  void Connect(gpointer object, const char* signal, GCallback callback, gpointer data,
               bool after = false) {
    const gulong id = after ? g_signal_connect_after(object, signal, callback, data)
                            : g_signal_connect(object, signal, callback, data);
    connections_.emplace_back(G_OBJECT(g_object_ref(object)), id);
  }

  void DisconnectAll() {
    for (auto& [object, id] : connections_) {
      if (g_signal_handler_is_connected(object, id)) g_signal_handler_disconnect(object, id);
      g_object_unref(object);
    }
    connections_.clear();
  }

 private:
  std::vector<std::pair<GObject*, gulong>> connections_;
};

}  // namespace ux::gtkview
