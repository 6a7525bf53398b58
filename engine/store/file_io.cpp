/*
 * Reads, replaces, sets aside and deletes small files through POSIX calls and std::filesystem,
 * reporting failures by return value and text. New content reaches its final name by a rename from
 * a temporary file in the same folder, and successful changes end with an attempt to sync that
 * folder. RotateAside frees the first set-aside name, which KeepAside then fills by moving the
 * file and KeepCopyAside by writing a copy. RemoveStaleTemporaries knows leftovers by the name
 * pattern WriteFileAtomic uses, so the two must change together, and it must not run while a write
 * of the same file is under way.
 */
#include "engine/store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace engine {

namespace {

// mkostemp needs the name to end in six X characters, which it replaces; the length also feeds the
// match in RemoveStaleTemporaries.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

std::string ErrnoText(int err) { return std::generic_category().message(err); }

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// One write may take fewer bytes than asked, so the loop drops what was taken and goes on. On
// false, errno still holds the cause for the caller.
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

// Makes a rename or unlink itself durable; a folder that cannot be synced is not worth failing on.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

ReadResult Failed(const std::filesystem::path& file, const std::string& why) {
  return {ReadStatus::Failed, "cannot read " + file.string() + ": " + why};
}

// The newest copy carries no number: copy 1 of prefs.json with ".bad" is prefs.json.bad, copy 3 is
// prefs.json.bad.3.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix, int copy) {
  std::filesystem::path aside = file;
  aside += suffix;
  if (copy > 1) aside += "." + std::to_string(copy);
  return aside;
}

}  // namespace

ReadResult ReadTextFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes) {
  out.clear();
  // Non-blocking: a FIFO in the file's place must not hang the start.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
    // Only ENOENT means absent; a permission error must not pass for a first run without a file.
    if (err == ENOENT) return {ReadStatus::Missing, {}};
    return Failed(file, ErrnoText(err));
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    ::close(fd);
    return Failed(file, ErrnoText(err));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failed(file, std::string("it is ") + KindOf(info.st_mode));
  }
  auto tooLarge = [&] {
    return ReadResult{ReadStatus::TooLarge,
                      file.string() + " is larger than " + std::to_string(maxBytes) + " bytes"};
  };
  // Refuses early, before reading; a file of exactly maxBytes is still accepted.
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return tooLarge();
  }
  ReadResult result;
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = Failed(file, ErrnoText(errno));
      break;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > maxBytes) {  // it grew while being read
      result = tooLarge();
      break;
    }
  }
  ::close(fd);
  // A read that broke off midway has left partial text here.
  if (!result) out.clear();
  return result;
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text, std::string* error) {
  try {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // A hidden, unique name beside the target: the rename must not cross file systems.
    std::string pattern = (folder / ("." + file.filename().string() + std::string(kTemporarySuffix))).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      SetError(error, "cannot create a temporary copy of " + file.string() + ": " + ErrnoText(errno));
      return false;
    }
    // Points into `pattern`, where mkostemp has put the real name, so `pattern` must stay alive
    // and unchanged until the rename or unlink.
    const char* temp = pattern.c_str();
    const char* failedStep = nullptr;
    // mkostemp creates the file readable by its owner only; fchmod sets the usual mode regardless
    // of the umask.
    if (::fchmod(fd, 0644) != 0 || !WriteAll(fd, text)) {
      failedStep = "write";
    } else if (::fsync(fd) != 0) {
      failedStep = "sync";
    }
    int err = errno;
    // Some file systems report a failed write only at close, so this counts as a failure too. An
    // earlier failed step keeps its own name and cause.
    if (::close(fd) != 0 && failedStep == nullptr) {
      err = errno;
      failedStep = "close";
    }
    // Comes after the sync: renaming first could let a crash leave the new name on content that
    // never reached the disk.
    if (failedStep == nullptr && ::rename(temp, file.c_str()) != 0) {
      err = errno;
      failedStep = "rename";
    }
    if (failedStep != nullptr) {
      ::unlink(temp);
      // The temporary file's random name stays out of the text, so a failure that repeats reads the same.
      SetError(error, std::string("cannot ") + failedStep + " " + file.string() + ": " + ErrnoText(err));
      return false;
    }
    SyncFolder(folder);
    return true;
  } catch (const std::exception& e) {
    SetError(error, std::string("cannot write ") + file.string() + ": " + e.what());
    return false;
  }
}

namespace {
// Moves the older set-aside copies of `file` one step on, dropping the oldest, so `<file><suffix>` is free.
void RotateAside(const std::filesystem::path& file, std::string_view suffix) {
  std::error_code ec;
  std::filesystem::remove(WithSuffix(file, suffix, kKeptAsideCopies), ec);
  // Runs from the oldest down so that no move lands on a copy still needed: with five copies, .4
  // becomes .5, then .3 becomes .4, and last the unnumbered one becomes .2.
  for (int copy = kKeptAsideCopies - 1; copy >= 1; --copy) {
    std::filesystem::path from = WithSuffix(file, suffix, copy);
    // Does not follow links, so a dangling link still counts as present. Gaps in the numbering are
    // skipped.
    if (std::filesystem::symlink_status(from, ec).type() == std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(from, WithSuffix(file, suffix, copy + 1), ec);
  }
}
}  // namespace

bool KeepAside(const std::filesystem::path& file, std::string_view suffix, std::string* error) {
  std::error_code ec;
  // Checked before rotating, or a file that is already gone would cost the oldest copy for
  // nothing.
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
    SetError(error, "cannot move " + file.string() + " aside: it is gone");
    return false;
  }
  RotateAside(file, suffix);
  std::filesystem::path aside = WithSuffix(file, suffix, 1);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    SetError(error, "cannot move " + file.string() + " to " + aside.string() + ": " + ec.message());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

bool KeepCopyAside(const std::filesystem::path& file, std::string_view text, std::string_view suffix,
                   std::string* error) {
  RotateAside(file, suffix);
  return WriteFileAtomic(WithSuffix(file, suffix, 1), text, error);
}

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& file) {
  std::vector<std::string> removed;
  const std::string prefix = "." + file.filename().string() + ".";
  // Less one because the prefix already ends in the dot. For prefs.json the prefix has 12
  // characters, so only names of exactly 18 can match.
  const std::size_t randomChars = kTemporarySuffix.size() - 1;
  std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  std::error_code ec;
  // An error opening or walking the folder ends the loop quietly; names removed up to then are
  // still returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + randomChars || !name.starts_with(prefix)) continue;
    bool random = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      // The cast is needed because isalnum is undefined for negative char values, as in UTF-8
      // names.
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    }
    std::error_code typeError;
    if (!random || !it->is_regular_file(typeError)) continue;
    std::error_code removeError;
    if (std::filesystem::remove(it->path(), removeError)) removed.push_back(name);
  }
  return removed;
}

bool RemoveFileDurably(const std::filesystem::path& file, std::string* error) {
  // A missing file still goes on to the folder sync, which can make an earlier, unsynced deletion
  // durable.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    SetError(error, "cannot delete " + file.string() + ": " + ErrnoText(errno));
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

}  // namespace engine
