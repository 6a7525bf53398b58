#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Save files are small; anything bigger was not written by the game and is not read into memory.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
// How many set-aside copies of one file are kept (the newest as "<file>.bad", older ones ".bad.2"...).
inline constexpr int kKeptAsideCopies = 5;

enum class ReadStatus {
  Ok,
  Missing,   // no such file
  Failed,    // it is there but could not be read: permissions, a folder or FIFO in its place, I/O errors
  TooLarge,  // a regular file above the size limit: read as content that is not ours
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  std::string error;  // for Failed and TooLarge: what failed, naming the file

  explicit operator bool() const { return status == ReadStatus::Ok; }
};

// Reads the whole file into `out` (cleared unless Ok). Opens only regular files and never blocks
// on a FIFO or device in the file's place.
ReadResult ReadTextFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes = kMaxFileBytes);

// Replaces `file` with `text` so that a crash leaves either the old or the new content, never a
// mix: writes a temporary file in the same folder, syncs it to disk, renames it over `file` and
// syncs the folder. On failure `file` is untouched, the temporary file is gone, `error` (if given)
// says why and the result is false. Never throws.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text, std::string* error);

// Moves a file whose content could not be used out of the way, to `<file><suffix>`; older copies
// move on to `<file><suffix>.2` and so on, and the oldest beyond kKeptAsideCopies goes. False when
// the file could not be moved.
bool KeepAside(const std::filesystem::path& file, std::string_view suffix, std::string* error = nullptr);

// The same for a file that stays in use: `text` (its content as read) goes to `<file><suffix>`,
// atomically, and `file` itself is left as it is, so a kill never leaves the game without it.
bool KeepCopyAside(const std::filesystem::path& file, std::string_view text, std::string_view suffix,
                   std::string* error = nullptr);

// Removes the temporary files a killed WriteFileAtomic may have left beside `file` (".<name>.XXXXXX").
// Returns the names removed. Only one process may use a data folder at a time.
std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& file);

// Removes `file` (a missing file counts as removed) and syncs its folder. False when it stays.
bool RemoveFileDurably(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
