#include "file/CloneFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "base/AtomicFile.h"
#include "base/Dialogs.h"
#include "base/FileAccess.h"
#include "data/MemoryMap.h"
#include "text/TextStore.h"

namespace twk {

namespace {

constexpr const char* kCodeKeys[10] = {
    "",
    "GI_Mess_FileErr_FileOpen",
    "GI_Mess_FileErr_FileAccess",
    "GI_Mess_FileErr_Model",
    "GI_Mess_FileErr_Extra",
    "GI_Mess_FileErr_MapRev",
    "GI_Mess_FileErr_Format",
    "GI_Mess_FileErr_Coverage",
    "GI_Mess_FileErr_Data",
    "GI_Mess_FileErr_Newer",
};
constexpr const char* kHeadlineKey = "GI_Mess_FileErr_Headline";
// Texts shown instead of the code's own where they say better what happened.
constexpr const char* kNotAFileKey = "GI_Mess_FileErr_NotAFile";  // code 1: a folder, pipe, device
constexpr const char* kTooLargeKey = "GI_Mess_FileErr_TooLarge";  // code 6: far beyond any clone file
constexpr const char* kCreateKey = "GI_Mess_FileErr_FileCreate";  // code 1 on saving
constexpr const char* kTitleKey = "GI_Sys_AppTitle";
constexpr const char* kCommentTag = "Comment=";
constexpr const char* kMapRevTag = "MapRev=";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int HexNumber(const std::string& s, std::size_t at, int digits) {
  int v = 0;
  for (int i = 0; i < digits; ++i) v = v * 16 + HexValue(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// Digits after an optional sign, stopping at the first other character;
// 0 when there are none. Saturates instead of overflowing.
int LeadingNumber(const char* s) {
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long long v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + (*s++ - '0');
    if (v > INT_MAX) v = INT_MAX;
  }
  return static_cast<int>(negative ? -v : v);
}

// One line without its line end (LF, or CR LF), at most `limit` characters.
// A longer line is cut there and `cut` is set; the rest stays unread (see
// SkipRest). Returns false at the end of the file when nothing was read.
bool ReadLine(std::FILE* file, std::string& line, std::size_t limit, bool& cut) {
  line.clear();
  cut = false;
  int c;
  bool any = false;
  while ((c = std::getc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() == limit) {
      std::ungetc(c, file);
      cut = true;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();  // CR LF
  return any;
}

void SkipRest(std::FILE* file) {
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') {
  }
}

bool TestBit(const std::vector<std::uint8_t>& map, int a) {
  return map[static_cast<std::size_t>(a / 8)] & (1u << (a % 8));
}
void SetBit(std::vector<std::uint8_t>& map, int a) {
  map[static_cast<std::size_t>(a / 8)] |= static_cast<std::uint8_t>(1u << (a % 8));
}

}  // namespace

const char* CloneFileMessageKey(int code) {
  if (code < 0 || code > 9) return "";
  return kCodeKeys[code];
}

void ShowCloneFileMessage(Dialogs* dialogs, int code, const char* textKey) {
  if (!dialogs || code <= 0 || code > 9) return;
  TextStore& text = MainText();
  const std::string body =
      text.GetFirstLine(kHeadlineKey) + "\n\n" + text.GetSectionText(textKey ? textKey : kCodeKeys[code]);
  dialogs->MessageBox(body, text.GetFirstLine(kTitleKey), MsgIcon::Warning, MsgButtons::Ok);
}

std::vector<KeyUse> CloneFileKeys() {
  std::vector<KeyUse> keys;
  keys.push_back({kHeadlineKey, ResourceFile::Main, 1});
  for (int code = 1; code <= 9; ++code) keys.push_back({kCodeKeys[code], ResourceFile::Main, 1});
  for (const char* key : {kNotAFileKey, kTooLargeKey, kCreateKey})
    keys.push_back({key, ResourceFile::Main, 1});
  return keys;
}

const AddressRanges& CloneRanges() {
  static const AddressRanges ranges = {{mem::kClonedFirst, mem::kClonedLast}, {1, 0}};
  return ranges;
}

void CloneFile::Attach(EepromImage& image, int start, int end) {
  image_ = &image;
  rangeStart_ = start < 0 ? 0 : start;
  rangeEnd_ = end > image.Size() - 1 ? image.Size() - 1 : end;
  const std::size_t bytes = static_cast<std::size_t>((image.Size() + 7) / 8);
  required_.assign(bytes, 0);
  loaded_.assign(bytes, 0);
  for (int a = 0; a < image.Size(); ++a) SetBit(required_, a);
}

int CloneFile::Finish(int code, const char* textKey) {
  ShowCloneFileMessage(dialogs_, code, textKey);
  return code;
}

// --- Writing ----------------------------------------------------------------

std::string CloneFile::Compose(const AddressRanges& ranges) const {
  std::string out;
  char buf[16];
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  // A line end inside the comment would start a data line of its own.
  std::string comment = comment_;
  for (char& c : comment)
    if (c == '\r' || c == '\n') c = ' ';
  std::snprintf(buf, sizeof buf, "%04X%04X", static_cast<unsigned>(modelCode_ & 0xFFFF),
                static_cast<unsigned>(subCode_ & 0xFFFF));
  line(buf);
  if (mode_ == 1) {
    line(std::string("#") + kCommentTag + comment);
    line(std::string("#") + kMapRevTag + std::to_string(mapRevision_));
  } else {
    line("#" + comment);
  }
  if (!image_) return out;
  for (const AddressRange& r : ranges) {
    if (r.first > r.last || !image_->InRange(r.first) || !image_->InRange(r.last)) break;
    int a = r.first;
    while (a <= r.last) {
      int n = lineLength_ - (a % lineLength_);
      if (a + n - 1 > r.last) n = r.last - a + 1;
      std::snprintf(buf, sizeof buf, "%04X%02X", static_cast<unsigned>(a), static_cast<unsigned>(n));
      std::string text = buf;
      for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", image_->GetByte(a + i));
        text += buf;
      }
      line(text);
      a += n;
    }
  }
  return out;
}

int CloneFile::Write(const std::string& path, const AddressRanges& ranges) {
  switch (WriteFileAtomically(path, Compose(ranges), writeFault_, &problem_)) {
    case AtomicWriteResult::Ok: return Finish(kCloneOk);
    case AtomicWriteResult::CannotOpen: return Finish(kCloneFileOpen);
    case AtomicWriteResult::NotAFile: return Finish(kCloneFileOpen, kNotAFileKey);
    case AtomicWriteResult::CannotCreate: return Finish(kCloneFileOpen, kCreateKey);
    case AtomicWriteResult::WriteFailed: break;
  }
  return Finish(kCloneFileAccess);
}

// --- Reading ----------------------------------------------------------------

int CloneFile::ParseDataLine(const std::string& line) {
  const std::size_t len = line.size();
  if (len < kMinDataLine || len > kMaxDataLine) return kCloneFormat;
  for (char c : line)
    if (HexValue(c) < 0) return kCloneFormat;
  const int address = HexNumber(line, 0, 4);
  const int n = HexNumber(line, 4, 2);
  if (len != static_cast<std::size_t>(6 + 2 * n)) return kCloneFormat;
  if (!image_->InRange(address) || !image_->InRange(address + n - 1)) return kCloneData;
  for (int i = 0; i < n; ++i) {
    image_->SetByte(address + i,
                    static_cast<std::uint8_t>(HexNumber(line, 6 + 2 * static_cast<std::size_t>(i), 2)));
    SetBit(loaded_, address + i);
  }
  return kCloneOk;
}

int CloneFile::ReadBody(std::FILE* file) {
  std::string line;
  const std::size_t limit = kLineBufferSize - 1;

  // Header: exactly 8 decimal digits, each taken as a hexadecimal digit.
  bool cut = false;
  if (!ReadLine(file, line, limit, cut)) return std::ferror(file) ? kCloneFileOpen : kCloneFormat;
  if (cut || line.size() != 8) return kCloneFormat;
  for (char c : line)
    if (c < '0' || c > '9') return kCloneFormat;
  const std::uint32_t model = static_cast<std::uint32_t>(HexNumber(line, 0, 4));
  const std::uint32_t sub = static_cast<std::uint32_t>(HexNumber(line, 4, 4));
  if (modelCheck_) {
    int code = kCloneModel;
    // A refusal is never a success, whatever code the check left.
    if (!modelCheck_(model, sub, code)) return code != kCloneOk ? code : kCloneModel;
  } else {
    if (model != modelCode_) return kCloneModel;
    if (sub != subCode_) return kCloneExtra;
  }

  // The revision is the file's: without a "MapRev=" line before the data it
  // is -1, whatever the object held before (a revision set for writing).
  mapRevision_ = -1;
  bool firstData = true;
  while (ReadLine(file, line, limit, cut)) {
    if (!line.empty() && line[0] == '#') {
      // A comment may be of any length; only its beginning is looked at.
      if (cut) SkipRest(file);
      if (line.find(kMapRevTag, 1) != std::string::npos && line.size() >= 8)
        mapRevision_ = LeadingNumber(line.c_str() + 8);
      continue;
    }
    if (firstData) {
      firstData = false;
      if (mode_ == 1 && !(mapRevisionCheck_ && mapRevisionCheck_(mapRevision_))) return kCloneMapRev;
    }
    if (int code = ParseDataLine(line)) return code;
  }
  if (std::ferror(file)) return kCloneFileOpen;
  return kCloneOk;
}

int CloneFile::Read(const std::string& path, const AddressRanges* ranges) {
  if (!image_) return Finish(kCloneFileOpen);
  EepromImage backup;
  backup.Assign(*image_);
  std::fill(loaded_.begin(), loaded_.end(), 0);

  // Only a regular file is a clone file: a folder, a pipe or a device is
  // refused before anything waits on it, and so is a file far larger than
  // any clone file.
  problem_.clear();
  FileCheck check;
  const int fd = OpenRegularFile(path, kMaxCloneFileBytes, check);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (fd >= 0) ::close(fd);
    problem_ = FileProblemText(check, kMaxCloneFileBytes);
    switch (check.problem) {
      case FileProblem::TooLarge: return Finish(kCloneFormat, kTooLargeKey);
      case FileProblem::Folder:
      case FileProblem::NotRegular: return Finish(kCloneFileOpen, kNotAFileKey);
      default: return Finish(kCloneFileOpen);
    }
  }
  int code = ReadBody(file);
  if (code == kCloneOk && ranges) code = CheckCoverage(ranges);
  std::fclose(file);
  if (code != kCloneOk) image_->Assign(backup);
  return Finish(code);
}

void CloneFile::BuildRequired(const AddressRanges& ranges) {
  std::fill(required_.begin(), required_.end(), 0);
  for (const AddressRange& r : ranges) {
    if (r.first > r.last || !image_->InRange(r.first) || !image_->InRange(r.last)) break;
    for (int a = r.first; a <= r.last; ++a) SetBit(required_, a);
  }
}

int CloneFile::CheckCoverage(const AddressRanges* ranges) {
  if (!ranges || !image_ || loaded_.empty()) return kCloneCoverage;
  BuildRequired(*ranges);
  if (loaded_ == required_) return kCloneOk;
  for (int a = 0; a < image_->Size(); ++a)
    if (TestBit(loaded_, a) && !TestBit(required_, a)) return kCloneData;
  return kCloneCoverage;
}

}  // namespace twk
