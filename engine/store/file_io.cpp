#include "engine/store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace engine {

namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error worth failing on.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReadTextFile(const std::filesystem::path& file, std::string& out) {
  out.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[16384];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text, std::string* error) {
  try {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // A hidden, unique name beside the target: the rename must not cross file systems.
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
      SetError(error, "cannot create a temporary file beside " + file.string() + ": " + ErrnoText(errno));
      return false;
    }
    const char* temp = tempName.data();
    const char* failedStep = nullptr;
    if (::fchmod(fd, 0644) != 0 || !WriteAll(fd, text)) {
      failedStep = "write";
    } else if (::fsync(fd) != 0) {
      failedStep = "sync";
    }
    int err = errno;
    if (::close(fd) != 0 && failedStep == nullptr) {
      err = errno;
      failedStep = "close";
    }
    if (failedStep == nullptr && ::rename(temp, file.c_str()) != 0) {
      err = errno;
      failedStep = "rename";
    }
    if (failedStep != nullptr) {
      ::unlink(temp);
      SetError(error, std::string("cannot ") + failedStep + " the temporary file " + temp + " for " +
                          file.string() + ": " + ErrnoText(err));
      return false;
    }
    SyncFolder(folder);
    return true;
  } catch (const std::exception& e) {
    SetError(error, std::string("cannot write ") + file.string() + ": " + e.what());
    return false;
  }
}

bool KeepAside(const std::filesystem::path& file, std::string_view suffix, std::string* error) {
  std::filesystem::path aside = file;
  aside += suffix;
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    SetError(error, "cannot move " + file.string() + " to " + aside.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
