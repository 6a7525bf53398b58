#pragma once

#include <string_view>

namespace engine {
class Templates;
}

namespace game {

// Hired workers, in work overalls and a cap: a shelf worker in green, a maker worker in orange.
// Each root carries the agent and AIWorker; child 0 is the body (tag "Worker", the camera's
// showcase target), child 1 the hand that holds the carried items.
inline constexpr std::string_view kShelfWorkerTemplate = "ShelfWorker";
inline constexpr std::string_view kMakerWorkerTemplate = "MakerWorker";

void RegisterWorkerTemplates(engine::Templates& templates);

}  // namespace game
