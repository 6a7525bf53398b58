/*
 * Replaces a store file and a record file as one commit, by first parking the new store text in a
 * pending file tagged with a digest of the new record. CommitPair writes pending, record and store
 * in that order; RecoverPair compares the digest with the record on disk to decide whether the
 * parked text is replayed or thrown away. RecoverPair has to run before the store is read, since
 * it may replace that file.
 */
#include "engine/store/paired_commit.h"

#include <cstdint>
#include <cstdio>

#include "engine/store/file_io.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "threadline-pending ";

// FNV-1a: enough to tell one record text from another, not meant against forgery.
std::string Digest(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // The longest result is 16 hex digits, a dash, 20 decimal digits and the terminator, 38 bytes,
  // so nothing is cut.
  char out[40];
  std::snprintf(out, sizeof out, "%016llx-%zu", static_cast<unsigned long long>(hash), text.size());
  return out;
}

void SetText(std::string* out, std::string text) {
  if (out != nullptr) *out = std::move(text);
}

}  // namespace

std::filesystem::path PendingFile(const std::filesystem::path& store) {
  std::filesystem::path pending = store;
  pending += ".pending";
  return pending;
}

std::string PendingText(std::string_view storeText, std::string_view recordText) {
  std::string text = std::string(kHeader) + Digest(recordText) + "\n";
  text += storeText;
  return text;
}

bool CommitPair(const std::filesystem::path& store, std::string_view storeText, const std::filesystem::path& record,
                std::string_view recordText, std::string* error) {
  const std::filesystem::path pending = PendingFile(store);
  if (!WriteFileAtomic(pending, PendingText(storeText, recordText), error)) return false;
  if (!WriteFileAtomic(record, recordText, error)) {
    // `error` is not passed here, so it keeps the reason the record write failed.
    RemoveFileDurably(pending);
    return false;
  }
  // Past the commit point: if this fails, the next start finishes it from the pending file.
  if (!WriteFileAtomic(store, storeText, error)) return false;
  // A pending file left behind would be replayed over later saves of the store at the next start.
  return RemoveFileDurably(pending, error);
}

Recovery RecoverPair(const std::filesystem::path& store, const std::filesystem::path& record, std::string* note) {
  const std::filesystem::path pending = PendingFile(store);
  RemoveStaleTemporaries(pending);
  std::string pendingText;
  ReadResult read = ReadTextFile(pending, pendingText);
  if (read.status == ReadStatus::Missing) return Recovery::Nothing;

  std::string recordText;
  bool committed = false;
  if (read && pendingText.starts_with(kHeader)) {
    std::size_t end = pendingText.find('\n');
    // With no newline `end` is npos: the count is then merely huge, substr clamps it, and the npos
    // test below rejects the text before the record is read.
    std::string_view digest = std::string_view(pendingText).substr(kHeader.size(), end - kHeader.size());
    committed = end != std::string::npos && ReadTextFile(record, recordText) && digest == Digest(recordText);
    if (committed) {
      std::string error;
      if (WriteFileAtomic(store, std::string_view(pendingText).substr(end + 1), &error)) {
        RemoveFileDurably(pending);
        SetText(note, "finished an interrupted save of " + store.filename().string() + " and " +
                          record.filename().string());
        return Recovery::Finished;
      }
      // The pending file stays, so a later call can try again. Only `note` tells this result from
      // having had no pending file.
      SetText(note, "could not finish an interrupted save: " + error);
      return Recovery::Nothing;
    }
  }
  std::string error;
  if (!RemoveFileDurably(pending, &error)) {
    SetText(note, "could not drop an unfinished save: " + error);
    return Recovery::Nothing;
  }
  SetText(note, "dropped an unfinished save of " + store.filename().string() + " (it never reached " +
                    record.filename().string() + ")");
  return Recovery::Dropped;
}

}  // namespace engine
