#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace scenario {

// One headless run of the app on `dataDir`, playing `scriptText` in the level template `level`;
// the scene dump it wrote at the end (null when it wrote none). Fails the test on a bad script, a
// nonzero exit or any warning or error the run wrote.
nlohmann::json PlayHeadless(const std::filesystem::path& dataDir, const std::string& level,
                            const std::string& scriptText);

// The save record in `dataDir` (null when there is none).
nlohmann::json ReadRecord(const std::filesystem::path& dataDir);

}  // namespace scenario
