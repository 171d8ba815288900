#include "engine/input/back_key.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

BackKey::HandlerId BackKey::AddHandler(Handler handler) {
  handlers.push_back({++lastId, std::move(handler)});
  return lastId;
}

void BackKey::RemoveHandler(HandlerId id) {
  std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
}

void BackKey::BeginFrame() {
  pressedThisFrame = pending > 0;
  // One press per frame: a key held down with auto-repeat must not skip two screens at once.
  if (pending > 0) --pending;
  if (pressedThisFrame) Dispatch();
}

void BackKey::Dispatch() {
  // A copy: a handler usually removes itself (a panel that closes) or another (a scene that ends).
  std::vector<Entry> now = handlers;
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (!it->fn) continue;
    try {
      if (it->fn()) return;
    } catch (const std::exception& e) {
      Log::Error(std::string("back key: a handler failed: ") + e.what());
      return;
    }
  }
}

}  // namespace engine
