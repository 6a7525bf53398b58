#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/sprite.h"

namespace engine {
class Material;
}

namespace game {

// The asset registry: templates (by name), sprites, captions and a material filled in per build.
// Start-up copies them into class-wide fields so any component can reach them without a reference.
class PrefebNeed final : public engine::Component {
 public:
  using TemplateList = std::vector<std::string>;

  // Set per build.
  std::string coinPF;                                       // the money object that flies into an unlock pad
  TemplateList build0PFs, build1PFs, build2PFs, build3PFs;  // what pads of kinds 0 to 3 build, by pad number
  TemplateList worker;                                      // the characters hiring pads bring, by pad number
  std::vector<engine::Sprite> triggerSprites;               // unlock pad icons
  std::vector<std::string> triggerStrings;                  // unlock pad captions
  std::vector<engine::Sprite> cusSprites;                   // customer wishes: one per shelf number, then "go and pay"
  std::shared_ptr<engine::Material> mat;                    // the material customers put on
  TemplateList em;                                          // customer reaction effects
  std::string levelUpEffect;

  static std::string money;
  static std::vector<TemplateList> buildPFList;  // entry k serves the pad kind with value k
  static TemplateList workers;
  static std::vector<engine::Sprite> sprites;
  static std::vector<std::string> strings;
  static std::vector<engine::Sprite> cSprites;
  static std::shared_ptr<engine::Material> yfmat;
  static TemplateList emjs;
  static std::string LevelUpEffect;

  static void ResetStatics();

  // Called by start-up only.
  void Init();

  std::string TypeName() const override { return "PrefebNeed"; }
  void DumpFields(engine::FieldWriter& out) const override;
};

}  // namespace game
