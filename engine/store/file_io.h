#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Reads the whole file into `out`. False (and `out` cleared) when it is missing, not a regular
// file or cannot be read.
bool ReadTextFile(const std::filesystem::path& file, std::string& out);

// Replaces `file` with `text` so that a crash leaves either the old or the new content, never a
// mix: writes a temporary file in the same folder, syncs it to disk and renames it over `file`.
// On failure `file` is untouched, the temporary file is gone, `error` (if given) says why and the
// result is false. Never throws.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text, std::string* error);

// Moves a file that could not be used out of the way, to `<file><suffix>` (for example
// "prefs.json.bad"), replacing an older one. False when the rename fails.
bool KeepAside(const std::filesystem::path& file, std::string_view suffix, std::string* error = nullptr);

}  // namespace engine
