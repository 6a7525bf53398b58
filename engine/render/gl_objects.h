#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Move-only owners of GL object names; each deletes its object when it goes. They must die
// while the context that made them is current.
class GlName {
 public:
  using Deleter = void (*)(unsigned);
  GlName() = default;
  GlName(unsigned name, Deleter deleter) : name_(name), deleter_(deleter) {}
  GlName(GlName&& o) noexcept : name_(std::exchange(o.name_, 0u)), deleter_(o.deleter_) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      Release();
      name_ = std::exchange(o.name_, 0u);
      deleter_ = o.deleter_;
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { Release(); }

  unsigned get() const { return name_; }
  bool valid() const { return name_ != 0; }
  void Release() {
    if (name_ != 0 && deleter_) deleter_(name_);
    name_ = 0;
  }

 private:
  unsigned name_ = 0;
  Deleter deleter_ = nullptr;
};

GlName MakeBuffer();
GlName MakeVertexArray();
GlName MakeTexture();
GlName MakeFramebuffer();
GlName MakeRenderbuffer();

// Which shading language the current context speaks; decides the #version line.
enum class GlslDialect { Desktop330, Es300 };
GlslDialect DetectDialect();

// Compiles and links a program from sources written without a #version line (the dialect's
// header and then `defines` are put in front of each stage). Invalid name and the compiler's log
// in `error` on failure.
GlName BuildProgram(GlslDialect dialect, std::string_view vertexSource, std::string_view fragmentSource,
                    std::string* error, std::string_view defines = {});

}  // namespace engine
