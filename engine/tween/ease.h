#pragma once

namespace engine {

enum class Ease { OutQuad, OutExpo, Linear, InQuad, InOutQuad, OutBack };

// Pure easing curves: t in [0, 1] to progress, 0 -> 0 and 1 -> 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
