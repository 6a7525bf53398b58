#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace game {

// Starts the analytics service at launch and tags a first-launch user once.
class AnalyticsInitializer final : public engine::Component {
 public:
  // 0 or missing before the first launch, 1 afterwards.
  static constexpr std::string_view kFirstLaunchKey = "AnalyticsFirstLaunch";
  static constexpr std::string_view kNewUserTag = "new_user_tag";

  std::string TypeName() const override { return "AnalyticsInitializer"; }

 protected:
  void Start() override;
};

}  // namespace game
