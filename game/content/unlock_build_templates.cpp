#include "game/content/unlock_build_templates.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/shelf_template.h"
#include "game/content/spawner_templates.h"
#include "game/core/prefeb_need.h"

namespace game {

void RegisterUnlockBuildTemplates(engine::Templates& templates) {
  RegisterCashierDeskTemplates(templates);  // the desks, and the cashiers of staff pads 1 and 3
  RegisterWorkerTemplates(templates);       // staff pads 0 and 2
}

void FillBuildLists(PrefebNeed& registry) {
  using enum ItemType;
  registry.build0PFs = {std::string(kCashierDeskTemplates[0]), std::string(kCashierDeskTemplates[1])};
  // Shelf k shows kind k, the kind the workers' tables bring to it; raw goods sell too.
  for (ItemType kind : {i10, i11, i12, i20, i21, i22, i30, i31, i32})
    registry.build1PFs.push_back(ShelfTemplateName(kind));
  // Four stations a line: sheep, then silkworms, then cotton.
  const std::string_view lines[] = {kSheepSpawnerTemplate, kSilkSpawnerTemplate, kCottonSpawnerTemplate};
  for (int i = 0; i < 12; ++i) registry.build2PFs.emplace_back(lines[i / 4]);
  // By what each desk makes; the wool line gets a second spinning desk.
  for (ItemType kind : {i11, i12, i11, i21, i22, i31, i32}) registry.build3PFs.push_back(MakerDeskTemplateName(kind));
  for (std::string_view staff : kStaffTemplates) registry.worker.emplace_back(staff);
}

}  // namespace game
