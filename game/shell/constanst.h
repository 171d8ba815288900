// Tags and scene paths shared by the scenes; level scenes are named by their level number instead.
#pragma once

class Constanst {
 public:
  static constexpr float PixelsPerUnit = 100.0f;
  static constexpr const char* ServicesTag = "Services";
  static constexpr const char* ParamsTag = "Params";
  static constexpr const char* Data = "Data";  // name and tag of the play counter's object
  static constexpr const char* EntryScene = "Scenes/Entry";
  static constexpr const char* MainScene = "Scenes/MainScene/Scenes/MainScene";
  static constexpr const char* SelectLevel = "SelectLevel";
};
