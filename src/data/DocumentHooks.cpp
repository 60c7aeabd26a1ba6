/*
 * Keeps two process-wide pointers, one to the installed hooks and one to the popup opener, and
 * supplies the default bodies of DocumentHooks. Popups go to the opener and messages go to the
 * message bus, and each call does nothing when its target is absent. The two Set functions replace
 * a pointer and return the old one, so a caller can put it back.
 */
#include "data/DocumentHooks.h"

#include "sheet/MessageBus.h"

namespace twk {

namespace {
DocumentHooks* g_hooks = nullptr;
PopupOpener* g_opener = nullptr;
}  // namespace

void DocumentHooks::OpenSelectionPopup(CellAccessContext& ctx, const std::string& listKey, int value) {
  if (g_opener != nullptr) g_opener->OpenSelectionPopup(ctx, listKey, value);
}

void DocumentHooks::OpenBitFieldPopup(CellAccessContext& ctx, int value) {
  if (g_opener != nullptr) g_opener->OpenBitFieldPopup(ctx, value);
}

// Returns the opener that was installed before, possibly null, so the caller can reinstate it when
// it is done.
PopupOpener* SetPopupOpener(PopupOpener* opener) {
  PopupOpener* previous = g_opener;
  g_opener = opener;
  return previous;
}

PopupOpener* CurrentPopupOpener() { return g_opener; }

// Without a bus (headless tools) there is nobody to tell: nothing is sent.
void DocumentHooks::Send(int type, std::intptr_t v1, std::int32_t v2) {
  if (MessageBus* bus = BusOrNull()) bus->Send(type, v1, v2);
}

void DocumentHooks::Post(int type, std::intptr_t v1, std::int32_t v2) {
  if (MessageBus* bus = BusOrNull()) bus->Post(type, v1, v2);
}

void DocumentHooks::SendText(int type, std::intptr_t v1, std::int32_t v2, const std::string& text) {
  if (MessageBus* bus = BusOrNull()) bus->SendText(type, v1, v2, text);
}

// The foreground colour travels in v1 and the background in v2, and the text rides with the
// kStatusText message. An empty text clears the line.
void DocumentHooks::Status(const std::string& text, Color fg, Color bg) {
  SendText(msg::kStatusText, static_cast<std::intptr_t>(fg), static_cast<std::int32_t>(bg), text);
}

// Any pointer may be installed, null included. HandleLabel then uses the result of
// CurrentDocumentHooks unless a handler object is given.
DocumentHooks* SetDocumentHooks(DocumentHooks* hooks) {
  DocumentHooks* previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

DocumentHooks* CurrentDocumentHooks() { return g_hooks; }

}  // namespace twk
