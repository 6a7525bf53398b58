/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and writes it to
 * disk in one call. The two helpers append numbers and four-letter tags, in the order the format
 * fixes.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {

namespace {

// Lowest byte first, whatever the host's byte order: 0x1234 in 2 bytes gives 0x34, 0x12.
void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The array of 5 is four letters and a terminator, which is not copied.
void PutText(std::vector<char>& out, const char (&text)[5]) {
  out.insert(out.end(), text, text + 4);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate, std::string* error) {
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  PutText(bytes, "RIFF");
  // This size counts what follows it: 36 more header bytes plus the data.
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  PutText(bytes, "WAVE");
  PutText(bytes, "fmt ");
  PutLittleEndian(bytes, 16, 4);  // the size of a plain PCM format block
  PutLittleEndian(bytes, 1, 2);   // PCM
  PutLittleEndian(bytes, 1, 2);   // mono
  PutLittleEndian(bytes, rate, 4);
  PutLittleEndian(bytes, rate * kBytesPerSample, 4);
  PutLittleEndian(bytes, kBytesPerSample, 2);
  PutLittleEndian(bytes, 8 * kBytesPerSample, 2);
  PutText(bytes, "data");
  PutLittleEndian(bytes, dataBytes, 4);
  for (float sample : samples) {
    // Scaling by 32767 keeps both ends in range: -1 gives -32767 and 0.5 gives 16384.
    auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
  }

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so a failure that shows only then is still caught below.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
