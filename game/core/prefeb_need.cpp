/*
 * Publishes the assets configured on one component to the whole program. Init copies the instance
 * fields into the static ones, and ResetStatics empties those again through the registration in
 * kClassStatics, so one world's assets do not carry into the next. Readers of the static fields
 * find them empty until Init has run.
 */
#include "game/core/prefeb_need.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/render/material.h"

namespace game {

std::string PrefebNeed::money;
std::vector<PrefebNeed::TemplateList> PrefebNeed::buildPFList;
PrefebNeed::TemplateList PrefebNeed::workers;
std::vector<engine::Sprite> PrefebNeed::sprites;
std::vector<std::string> PrefebNeed::strings;
std::vector<engine::Sprite> PrefebNeed::cSprites;
std::shared_ptr<engine::Material> PrefebNeed::yfmat;
PrefebNeed::TemplateList PrefebNeed::emjs;
std::string PrefebNeed::LevelUpEffect;

const engine::ClassStatics kClassStatics(&PrefebNeed::ResetStatics);  // on the list every World resets

void PrefebNeed::ResetStatics() {
  money.clear();
  buildPFList.clear();
  workers.clear();
  sprites.clear();
  strings.clear();
  cSprites.clear();
  // Drops only this reference; the material lives on while anything else still shares it.
  yfmat.reset();
  emjs.clear();
  LevelUpEffect.clear();
}

void PrefebNeed::Init() {
  money = coinPF;
  // The order of these four pushes is the index: build2PFs must land in entry 2. They append, so
  // the list has to be empty beforehand.
  buildPFList.push_back(build0PFs);
  buildPFList.push_back(build1PFs);
  buildPFList.push_back(build2PFs);
  buildPFList.push_back(build3PFs);
  workers = worker;
  sprites = triggerSprites;
  strings = triggerStrings;
  cSprites = cusSprites;
  yfmat = mat;  // shared: customers wear this very material
  emjs = em;
  LevelUpEffect = levelUpEffect;
}

void PrefebNeed::DumpFields(engine::FieldWriter& out) const {
  out.String("coinPF", coinPF);
  out.Int("triggerSprites", static_cast<long long>(triggerSprites.size()));
  out.Int("triggerStrings", static_cast<long long>(triggerStrings.size()));
  out.Int("cusSprites", static_cast<long long>(cusSprites.size()));
  out.Int("em", static_cast<long long>(em.size()));
  out.String("levelUpEffect", levelUpEffect);
}

}  // namespace game
