#pragma once

// Two files that must change together, as one commit: the key-value store and the save record.
// A kill at any moment leaves both as they were before the commit or both as they are after it.
//
//   1. the new store text goes to "<store>.pending", with a digest of the new record text;
//   2. the record is replaced atomically: this is the commit point;
//   3. the store is replaced atomically and the pending file removed.
//
// At start-up RecoverPair finishes step 3 when the record on disk is the one the pending file was
// written for, and drops the pending file otherwise (the commit never reached its commit point).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

std::filesystem::path PendingFile(const std::filesystem::path& store);
// What step 1 writes to the pending file.
std::string PendingText(std::string_view storeText, std::string_view recordText);

// Writes both files in the order above. On failure says which step failed; a failure before the
// commit point leaves both files as they were and removes the pending file.
bool CommitPair(const std::filesystem::path& store, std::string_view storeText, const std::filesystem::path& record,
                std::string_view recordText, std::string* error);

enum class Recovery { Nothing, Finished, Dropped };

// Completes or drops an interrupted commit; `note` says what was done. Never throws.
Recovery RecoverPair(const std::filesystem::path& store, const std::filesystem::path& record, std::string* note);

}  // namespace engine
