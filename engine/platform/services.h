#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// The haptics library's kinds, in its own order (values 0 to 9).
enum class HapticKind {
  Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact, None
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticKind kind) = 0;
  virtual void StartContinuous(float intensity, float sharpness, float duration) = 0;
  virtual void StopContinuous() = 0;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Start() = 0;
  virtual void SetCustomDimension01(std::string_view text) = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string Model() const = 0;
  virtual glm::ivec2 ScreenSize() const = 0;
};

// Captures the current frame. Returns false when the backend has no frame to capture.
class Screenshots {
 public:
  virtual ~Screenshots() = default;
  virtual bool Capture(const std::string& pngPath) = 0;
};

// --- Recording backends: what tests and the headless runner use -----------------------------

class RecordingHaptics final : public Haptics {
 public:
  void Play(HapticKind kind) override { played.push_back(kind); }
  void StartContinuous(float, float, float) override { ++continuousStarts; }
  void StopContinuous() override { ++continuousStops; }

  std::vector<HapticKind> played;
  int continuousStarts = 0;
  int continuousStops = 0;
};

// Appends one JSON line per call to a file; with an empty path it only records.
// Appends one JSON line per call to a journal file, keeping only the newest kKeptLines lines so a
// game launched every day for years does not grow it without end.
class LocalAnalytics final : public Analytics {
 public:
  static constexpr std::size_t kKeptLines = 1000;

  explicit LocalAnalytics(std::string jsonlPath = {}) : path_(std::move(jsonlPath)) {}
  void Start() override;
  void SetCustomDimension01(std::string_view text) override;

  int starts = 0;
  std::vector<std::string> dimensions;

 private:
  void Append(std::string_view line);
  std::string path_;
};

class FixedDevice final : public Device {
 public:
  FixedDevice(std::string model = "Headless", glm::ivec2 size = {1080, 1920})
      : model_(std::move(model)), size_(size) {}
  std::string Model() const override { return model_; }
  glm::ivec2 ScreenSize() const override { return size_; }
  void SetModel(std::string model) { model_ = std::move(model); }
  void SetScreenSize(glm::ivec2 size) { size_ = size; }

 private:
  std::string model_;
  glm::ivec2 size_;
};

// No frame exists without a window.
class NoScreenshots final : public Screenshots {
 public:
  bool Capture(const std::string&) override { return false; }
};

// A random (version 4) GUID in the standard hyphenated lower-case form.
std::string NewGuid();

}  // namespace engine
