/*
 * Supplies one sprite per level, from the list set in the scene or from the thumbnail files.
 */
#include "game/shell/list_spite_level.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/scene/assets.h"

std::string ListSpiteLevel::ThumbnailPath(int level) { return "sprites/levels/thumb_" + std::to_string(level) + ".png"; }

// Fills the list once; a list that already has entries is kept whole, and count is then not used.
void ListSpiteLevel::Resolve() {
  if (resolved) return;
  resolved = true;
  if (!listSprite.empty()) return;
  engine::AssetStore& assets = engine::AssetStore::Instance();
  for (int level = 1; level <= count; ++level) {
    std::string path = ThumbnailPath(level);
    engine::SpritePtr sprite;
    // A missing thumbnail is expected while a level is being made; an unreadable one is worth a line.
    if (std::filesystem::exists(assets.FullPath(path))) {
      std::string error;
      sprite = assets.Load<const engine::Sprite>(path, error);
      if (!sprite) engine::Log::Warning("level select: " + error + "; the placeholder is shown");
    }
    // Pushing the placeholder keeps positions aligned, with level n at index n - 1. With count 3
    // and no thumb_2.png, the list holds thumbnail 1, the placeholder and thumbnail 3.
    listSprite.push_back(sprite ? sprite : placeholder);
  }
}

void ListSpiteLevel::Reflect(engine::TypeBuilder<ListSpiteLevel>& t) {
  t.Field("listSprite", &ListSpiteLevel::listSprite)
      .Field("count", &ListSpiteLevel::count)
      .Field("placeholder", &ListSpiteLevel::placeholder);
}

PUTAWAY_REGISTER_COMPONENT(ListSpiteLevel)
