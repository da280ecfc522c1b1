#include "platform/gtk/web_input_method.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/typed_input.h"

namespace {

// A WebKit input method context that passes everything to one of GTK's
// (GtkIMMulticontext: the module GTK picks) whose client window lies outside
// the view.
struct UxInputMethod {
  WebKitInputMethodContext parent;
  GtkIMContext* im;
  // Not held: the view holds this context.
  GtkWidget* view;
  GdkWindow* client;
  // What the page last said surrounds the cursor, for modules that ask.
  gchar* surrounding;
  guint surroundingCursor;
  // The preedit as the page last heard of it, which the module may have
  // left behind while its news waited in line.
  gchar* preedit;
  PangoAttrList* preeditAttributes;
  gint preeditCursor;
};

struct UxInputMethodClass {
  WebKitInputMethodContextClass parent;
};

G_DEFINE_TYPE(UxInputMethod, ux_input_method, WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

UxInputMethod* Self(WebKitInputMethodContext* context) {
  return reinterpret_cast<UxInputMethod*>(context);
}

// The nearest native window at or above the view's, none while the view is
// not realized or lies in an offscreen window (which has no X window).
GdkWindow* NativeWindowAbove(GtkWidget* view) {
  GdkWindow* window = gtk_widget_get_realized(view) ? gtk_widget_get_window(view) : nullptr;
  if (!window ||
      gdk_window_get_window_type(gdk_window_get_toplevel(window)) == GDK_WINDOW_OFFSCREEN)
    return nullptr;
  while (!gdk_window_has_native(window)) window = gdk_window_get_parent(window);
  return window;
}

void TakeClientWindow(UxInputMethod* self) {
  GdkWindow* client = self->view ? NativeWindowAbove(self->view) : nullptr;
  if (client == self->client) return;
  self->client = client;
  gtk_im_context_set_client_window(self->im, client);
}

void OnViewRealized(GtkWidget*, gpointer self) {
  TakeClientWindow(static_cast<UxInputMethod*>(self));
}

// The module has seen its keys before any window did, so keys a window
// holds back would fall behind the text the module makes of the keys typed
// after them: while keys wait, what the module says waits behind them.
void TellInLine(std::shared_ptr<UxInputMethod> held, std::function<void(UxInputMethod*)> news) {
  if (!ux::TypedInputWaiting()) {
    news(held.get());
    return;
  }
  ux::WaitInLine([held = std::move(held), news = std::move(news)] {
    news(held.get());
    return true;
  });
}

// A module that answers later (ibus by default) puts a key it did not use
// back into GDK's queue, but says its text for a later key at once: that
// text must wait until the keys put back before it have been handled. It
// waits behind a marker put into GDK's queue after them. Fresh keys in the
// queue were typed after the text and do not hold it (in ibus's synchronous
// mode every queued key is fresh).
struct News {
  std::shared_ptr<UxInputMethod> im;
  std::function<void(UxInputMethod*)> tell;
};
// One batch a marker in GDK's queue, in the queue's order.
std::deque<std::vector<News>> g_behindPutBackKeys;
bool g_filtering = false;

// How ibus marks a key it has taken (sent on, or used) and one it puts back.
constexpr guint kTaken = 1u << 24;
constexpr guint kPutBack = 1u << 25;
// Whether the module took the last key: what it says of that key may still
// be on its way through the main loop.
bool g_tookKey = false;

bool IsMarker(const GdkEvent* event) { return event->type == GDK_NOTHING && event->any.send_event; }

bool IsKey(const GdkEvent* event) {
  return event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE;
}

bool IsPutBackKey(const GdkEvent* event) { return IsKey(event) && (event->key.state & kPutBack); }

// GDK shows only the head of its queue: to look through it or put something
// in front, the queue is taken out and put back in its order.
std::vector<GdkEvent*> TakeQueue() {
  std::vector<GdkEvent*> queued;
  while (GdkEvent* event = gdk_display_get_event(gdk_display_get_default()))
    queued.push_back(event);
  return queued;
}

void PutBack(const std::vector<GdkEvent*>& queued) {
  for (GdkEvent* event : queued) {
    gdk_event_put(event);
    gdk_event_free(event);
  }
}

void HandleEvent(GdkEvent* event, gpointer) {
  if (IsMarker(event)) {
    if (g_behindPutBackKeys.empty()) return;
    std::vector<News> due = std::move(g_behindPutBackKeys.front());
    g_behindPutBackKeys.pop_front();
    for (News& n : due) TellInLine(std::move(n.im), std::move(n.tell));
    return;
  }
  if (IsKey(event) && g_tookKey && !(event->key.state & (kTaken | kPutBack))) {
    // A module that answers at once (ibus's synchronous mode) still sends
    // its text through the main loop, which would take this key first: the
    // key waits one turn, first in GDK's queue.
    g_tookKey = false;
    std::vector<GdkEvent*> queued = TakeQueue();
    gdk_event_put(event);
    PutBack(queued);
    return;
  }
  gtk_main_do_event(event);
  if (IsKey(event)) g_tookKey = event->type == GDK_KEY_PRESS && (event->key.state & kTaken);
}

// Whether news told now must wait behind a marker; puts a new marker behind
// the last put-back key when one lies behind the last marker.
bool WaitBehindPutBackKeys() {
  std::vector<GdkEvent*> queued = TakeQueue();
  std::size_t lastKey = queued.size(), lastMarker = queued.size();
  for (std::size_t i = 0; i < queued.size(); ++i) {
    if (IsPutBackKey(queued[i])) lastKey = i;
    if (IsMarker(queued[i])) lastMarker = i;
  }
  if (lastKey < queued.size() && (lastMarker == queued.size() || lastMarker < lastKey)) {
    GdkEvent* marker = gdk_event_new(GDK_NOTHING);
    marker->any.send_event = TRUE;
    queued.insert(queued.begin() + static_cast<std::ptrdiff_t>(lastKey) + 1, marker);
    g_behindPutBackKeys.emplace_back();
  }
  PutBack(queued);
  return !g_behindPutBackKeys.empty();
}

void Tell(UxInputMethod* self, std::function<void(UxInputMethod*)> news) {
  std::shared_ptr<UxInputMethod> held(static_cast<UxInputMethod*>(g_object_ref(self)),
                                      g_object_unref);
  // What the module says while it filters a key belongs to that key.
  if (g_filtering || !WaitBehindPutBackKeys()) {
    TellInLine(std::move(held), std::move(news));
    return;
  }
  g_behindPutBackKeys.back().push_back({std::move(held), std::move(news)});
}

void OnCommit(GtkIMContext*, const gchar* text, gpointer self) {
  Tell(static_cast<UxInputMethod*>(self), [text = std::string(text)](UxInputMethod* im) {
    g_signal_emit_by_name(im, "committed", text.c_str());
  });
}
void OnPreeditStart(GtkIMContext*, gpointer self) {
  Tell(static_cast<UxInputMethod*>(self),
       [](UxInputMethod* im) { g_signal_emit_by_name(im, "preedit-started"); });
}
void OnPreeditChanged(GtkIMContext* module, gpointer self) {
  gchar* text = nullptr;
  PangoAttrList* attributes = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(module, &text, &attributes, &cursor);
  std::shared_ptr<gchar> shownText(text, g_free);
  std::shared_ptr<PangoAttrList> shownAttributes(attributes, pango_attr_list_unref);
  Tell(static_cast<UxInputMethod*>(self), [shownText, shownAttributes, cursor](UxInputMethod* im) {
    g_free(im->preedit);
    im->preedit = g_strdup(shownText.get());
    if (im->preeditAttributes) pango_attr_list_unref(im->preeditAttributes);
    im->preeditAttributes = pango_attr_list_ref(shownAttributes.get());
    im->preeditCursor = cursor;
    g_signal_emit_by_name(im, "preedit-changed");
  });
}
void OnPreeditEnd(GtkIMContext*, gpointer self) {
  Tell(static_cast<UxInputMethod*>(self),
       [](UxInputMethod* im) { g_signal_emit_by_name(im, "preedit-finished"); });
}

gboolean OnDeleteSurrounding(GtkIMContext*, gint offset, gint count, gpointer self) {
  Tell(static_cast<UxInputMethod*>(self), [offset, count](UxInputMethod* im) {
    g_signal_emit_by_name(im, "delete-surrounding", offset, static_cast<guint>(count));
  });
  return TRUE;
}

gboolean OnRetrieveSurrounding(GtkIMContext* im, gpointer data) {
  auto* self = static_cast<UxInputMethod*>(data);
  if (!self->surrounding) return FALSE;
  gtk_im_context_set_surrounding(im, self->surrounding, -1,
                                 static_cast<gint>(self->surroundingCursor));
  return TRUE;
}

void SetEnablePreedit(WebKitInputMethodContext* context, gboolean enabled) {
  gtk_im_context_set_use_preedit(Self(context)->im, enabled);
}

// The preedit text and where the module underlines it, in characters.
void GetPreedit(WebKitInputMethodContext* context, gchar** text, GList** underlines,
                guint* cursor) {
  UxInputMethod* self = Self(context);
  const gchar* preedit = self->preedit ? self->preedit : "";
  if (underlines) {
    *underlines = nullptr;
    const gint length = static_cast<gint>(std::strlen(preedit));
    const auto offset = [&](gint byte) {
      return static_cast<guint>(g_utf8_pointer_to_offset(preedit, preedit + MIN(byte, length)));
    };
    if (self->preeditAttributes) {
      PangoAttrIterator* range = pango_attr_list_get_iterator(self->preeditAttributes);
      do {
        auto* line =
            reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(range, PANGO_ATTR_UNDERLINE));
        if (!line || line->value == PANGO_UNDERLINE_NONE) continue;
        gint start = 0, end = 0;
        pango_attr_iterator_range(range, &start, &end);
        *underlines = g_list_prepend(*underlines,
                                     webkit_input_method_underline_new(offset(start), offset(end)));
      } while (pango_attr_iterator_next(range));
      pango_attr_iterator_destroy(range);
    }
    *underlines = g_list_reverse(*underlines);
  }
  if (cursor) *cursor = static_cast<guint>(self->preeditCursor);
  if (text) *text = g_strdup(preedit);
}

gboolean FilterKeyEvent(WebKitInputMethodContext* context, GdkEventKey* event) {
  const bool outer = g_filtering;
  g_filtering = true;
  const gboolean taken = gtk_im_context_filter_keypress(Self(context)->im, event);
  g_filtering = outer;
  return taken;
}

void NotifyFocusIn(WebKitInputMethodContext* context) {
  // The view may have moved since it was realized.
  TakeClientWindow(Self(context));
  gtk_im_context_focus_in(Self(context)->im);
}

void NotifyFocusOut(WebKitInputMethodContext* context) {
  gtk_im_context_focus_out(Self(context)->im);
}

// The page gives the cursor in the view; the module takes it in its client
// window.
void NotifyCursorArea(WebKitInputMethodContext* context, int x, int y, int width, int height) {
  UxInputMethod* self = Self(context);
  if (!self->client || !self->view) return;
  gint viewX = 0, viewY = 0, clientX = 0, clientY = 0;
  gdk_window_get_origin(gtk_widget_get_window(self->view), &viewX, &viewY);
  gdk_window_get_origin(self->client, &clientX, &clientY);
  const GdkRectangle area = {x + viewX - clientX, y + viewY - clientY, width, height};
  gtk_im_context_set_cursor_location(self->im, &area);
}

void NotifySurrounding(WebKitInputMethodContext* context, const gchar* text, guint length,
                       guint cursor, guint) {
  UxInputMethod* self = Self(context);
  g_free(self->surrounding);
  self->surrounding = g_strndup(text, length);
  self->surroundingCursor = cursor;
  gtk_im_context_set_surrounding(self->im, self->surrounding, -1, static_cast<gint>(cursor));
}

void Reset(WebKitInputMethodContext* context) { gtk_im_context_reset(Self(context)->im); }

void ux_input_method_init(UxInputMethod* self) {
  self->im = gtk_im_multicontext_new();
  g_signal_connect(self->im, "commit", G_CALLBACK(OnCommit), self);
  g_signal_connect(self->im, "preedit-start", G_CALLBACK(OnPreeditStart), self);
  g_signal_connect(self->im, "preedit-changed", G_CALLBACK(OnPreeditChanged), self);
  g_signal_connect(self->im, "preedit-end", G_CALLBACK(OnPreeditEnd), self);
  g_signal_connect(self->im, "delete-surrounding", G_CALLBACK(OnDeleteSurrounding), self);
  g_signal_connect(self->im, "retrieve-surrounding", G_CALLBACK(OnRetrieveSurrounding), self);
}

void Finalize(GObject* object) {
  UxInputMethod* self = Self(WEBKIT_INPUT_METHOD_CONTEXT(object));
  g_signal_handlers_disconnect_by_data(self->im, self);
  gtk_im_context_set_client_window(self->im, nullptr);
  g_object_unref(self->im);
  g_free(self->surrounding);
  g_free(self->preedit);
  if (self->preeditAttributes) pango_attr_list_unref(self->preeditAttributes);
  if (self->view) g_object_remove_weak_pointer(G_OBJECT(self->view), (gpointer*)&self->view);
  G_OBJECT_CLASS(ux_input_method_parent_class)->finalize(object);
}

void ux_input_method_class_init(UxInputMethodClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
  WebKitInputMethodContextClass* context = &type->parent;
  context->set_enable_preedit = SetEnablePreedit;
  context->get_preedit = GetPreedit;
  context->filter_key_event = FilterKeyEvent;
  context->notify_focus_in = NotifyFocusIn;
  context->notify_focus_out = NotifyFocusOut;
  context->notify_cursor_area = NotifyCursorArea;
  context->notify_surrounding = NotifySurrounding;
  context->reset = Reset;
}

}  // namespace

namespace ux {

void UseInputMethodOutsideView(WebKitWebView* view) {
  auto* self = static_cast<UxInputMethod*>(g_object_new(ux_input_method_get_type(), nullptr));
  self->view = GTK_WIDGET(view);
  g_object_add_weak_pointer(G_OBJECT(view), (gpointer*)&self->view);
  // Reparenting unrealizes and realizes the view again.
  g_signal_connect_object(view, "realize", G_CALLBACK(OnViewRealized), self, G_CONNECT_AFTER);
  g_signal_connect_object(view, "unrealize", G_CALLBACK(OnViewRealized), self, G_CONNECT_AFTER);
  webkit_web_view_set_input_method_context(view, WEBKIT_INPUT_METHOD_CONTEXT(self));
  g_object_unref(self);
  static bool handling = false;
  if (!handling) {
    gdk_event_handler_set(HandleEvent, nullptr, nullptr);
    handling = true;
  }
}

}  // namespace ux
