#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes a mono clip as a 16-bit PCM WAV file, so it can be listened to and measured with
// everyday tools. Samples beyond [-1, 1] are clamped. False, with the reason, on a write error.
bool WriteWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate,
              std::string* error = nullptr);

}  // namespace engine
