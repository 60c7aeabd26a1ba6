#include "clone/CloneBackups.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/Platform.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"

namespace twk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kModelName = "TW-K208";
constexpr const char* kExtension = ".cln";

const char* KindName(BackupKind kind) { return kind == BackupKind::Read ? "read" : "write"; }

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsKey(const std::string& s) {
  if (s == "unknown") return true;
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "a_b_c" -> {"a", "b", "c"}.
std::vector<std::string> SplitUnderscores(const std::string& s) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == '_')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

std::string RadioKey(const CloneInfo& info) {
  if (!info.valid) return "unknown";
  // FNV-1a over the codes and the identification block.
  std::uint32_t h = 2166136261u;
  auto add = [&h](std::uint8_t b) {
    h ^= b;
    h *= 16777619u;
  };
  add(static_cast<std::uint8_t>(info.modelCode >> 8));
  add(static_cast<std::uint8_t>(info.modelCode));
  add(static_cast<std::uint8_t>(info.secondCode >> 8));
  add(static_cast<std::uint8_t>(info.secondCode));
  for (std::uint8_t b : info.block) add(b);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h));
  return text;
}

std::string BackupFolder() { return UserFolderPath(UserFolder::Backups); }

std::string BackupFileName(BackupKind kind, const std::string& radioKey, std::time_t when, int serial) {
  const std::tm tm = LocalTime(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &tm);
  std::string name = std::string(kModelName) + "_" + stamp + "_" + KindName(kind) + "_" + radioKey;
  if (serial > 1) name += "_" + std::to_string(serial);
  return name + kExtension;
}

bool ParseBackupFileName(const std::string& name, BackupName* out) {
  const std::string ext = kExtension;
  const std::string prefix = std::string(kModelName) + "_";
  if (name.size() <= prefix.size() + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const auto parts = SplitUnderscores(name.substr(prefix.size(), name.size() - prefix.size() - ext.size()));
  // date, time, kind, key [, serial]
  if (parts.size() != 4 && parts.size() != 5) return false;
  if (parts.size() == 5 && !AllDigits(parts[4])) return false;
  int y, mo, d, h, mi, s;
  char tail;
  if (std::sscanf(parts[0].c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3 ||
      std::sscanf(parts[1].c_str(), "%2d-%2d-%2d%c", &h, &mi, &s, &tail) != 3)
    return false;
  if (parts[2] != "read" && parts[2] != "write") return false;
  if (!IsKey(parts[3])) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return false;
  out->when = when;
  out->kind = parts[2] == "read" ? BackupKind::Read : BackupKind::Write;
  out->radioKey = parts[3];
  return true;
}

BackupResult SaveCloneBackup(const EepromImage& image, BackupKind kind, const CloneInfo& radio,
                             const std::string& folder, std::time_t now) {
  BackupResult r;
  if (folder.empty()) {
    r.code = kCloneFileOpen;
    return r;
  }
  std::error_code ec;
  fs::create_directories(PathFromUtf8(folder), ec);
  const std::string key = RadioKey(radio);
  for (int serial = 1;; ++serial) {
    r.path = Utf8FromPath(PathFromUtf8(folder) / BackupFileName(kind, key, now, serial));
    if (!fs::exists(PathFromUtf8(r.path), ec) || serial >= 1000) break;
  }
  r.code = WriteCloneFile(r.path, image, nullptr);
  if (r.code == 0) PruneBackups(folder, now);
  return r;
}

std::vector<std::string> PruneBackups(const std::string& folder, std::time_t now, int daysKept) {
  struct Entry {
    fs::path path;
    BackupName name;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(PathFromUtf8(folder), ec)) {
    BackupName n;
    std::error_code e2;
    if (e.is_regular_file(e2) && ParseBackupFileName(e.path().filename().string(), &n))
      entries.push_back({e.path(), n});
  }
  // Oldest first; the same second in name order (the serial).
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.name.when != b.name.when) return a.name.when < b.name.when;
    return a.path.filename().string().size() != b.path.filename().string().size()
               ? a.path.filename().string().size() < b.path.filename().string().size()
               : a.path.filename() < b.path.filename();
  });
  std::map<std::string, bool> firstSeen, firstReadSeen;
  std::vector<std::string> removed;
  const std::time_t limit = now - static_cast<std::time_t>(daysKept) * 24 * 3600;
  for (const auto& e : entries) {
    bool keep = false;
    if (!firstSeen[e.name.radioKey]) {
      firstSeen[e.name.radioKey] = true;
      keep = true;
    }
    if (e.name.kind == BackupKind::Read && !firstReadSeen[e.name.radioKey]) {
      firstReadSeen[e.name.radioKey] = true;
      keep = true;
    }
    if (keep || e.name.when >= limit) continue;
    std::error_code e2;
    if (fs::remove(e.path, e2)) removed.push_back(Utf8FromPath(e.path));
  }
  return removed;
}

std::vector<KeyUse> BackupKeys() {
  return {{"GI_AppMess_Backup_Saved", ResourceFile::Main, 1},
          {"GI_AppMess_Backup_Failed", ResourceFile::Main, 1},
          {"GI_AppMess_Backup_Folder", ResourceFile::Main, 1}};
}

}  // namespace twk
