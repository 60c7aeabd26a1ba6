/*
 * Converts between raw field values and the text a grid cell shows or a person types, with one
 * codec per field kind. Each codec takes a CodecIo: inputKind 1 carries typed text, inputKind 2 a
 * value handed back (read from parentIndex or inputText), and key a key pressed on the grid. A
 * codec updates the value, fills outputText and its selection, and may set request to open the
 * inline editor or a popup, returning true when the value changed. List lookups go through a
 * replaceable SelectionLists that defaults to one built over the main text store.
 */
#include "data/Codecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/NameChars.h"
#include "sheet/CellIndex.h"
#include "text/TextStore.h"

namespace twk::codec {

// Keeps digits and any character listed in extra: KeepOnly("14a5.2", ".") gives "145.2".
std::string KeepOnly(std::string_view text, std::string_view extra) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const bool digit = ch >= '0' && ch <= '9';
    if (digit || extra.find(ch) != std::string_view::npos) out.push_back(ch);
  }
  return out;
}

// Characters 0 and 1 are checked against kShortNameChars12 and character 2 against
// kShortNameChars3; a letter outside its set is tried in the other case, and anything still
// outside becomes a space.
void ApplyShortNameRule(char* field3) {
  for (int i = 0; i < 3; ++i) {
    const std::string_view set = i < 2 ? kShortNameChars12 : kShortNameChars3;
    const char ch = field3[i];
    if (set.find(ch) != std::string_view::npos) continue;
    char other = ch;
    if (ch >= 'a' && ch <= 'z')
      other = static_cast<char>(ch - 'a' + 'A');
    else if (ch >= 'A' && ch <= 'Z')
      other = static_cast<char>(ch - 'A' + 'a');
    const bool letter = other != ch;
    field3[i] = letter && set.find(other) != std::string_view::npos ? other : ' ';
  }
}

std::int64_t SnapToChannelGrid(std::int64_t f) {
  if (f <= 0) return -1;
  // p becomes the largest power of ten, up to 100,000, that divides f, so the search covers every
  // value the typed digits could stand for, from f to f + p - 1.
  std::int64_t p = 1;
  for (std::int64_t d = 10; d <= 100'000; d *= 10) {
    if (f % d == 0) p = d;
  }
  const std::int64_t last = f + p - 1;
  // Starts at f's 100,000 boundary and steps by 1,250 (a divisor of 100,000), returning the first
  // candidate at or above f that is a multiple of 6,250. Example: f = 145,010,000 gives p =
  // 10,000; 145,010,000 and 145,011,250 fail, and 145,012,500 is returned. No match in range gives
  // -1.
  for (std::int64_t c = f / 100'000 * 100'000; c <= last; c += 1'250) {
    if (c >= f && c % 6'250 == 0) return c;
  }
  return -1;
}

std::int64_t ParseFrequencyText(std::string_view input) {
  // The text is read as MHz, and strtod stops at a second dot; adding 0.5 rounds to whole hertz
  // before the clamp into the band and the snap.
  std::string text = KeepOnly(input, ".");
  if (text.size() > 10) text.resize(10);
  if (text.empty()) return -1;
  const double mhz = std::strtod(text.c_str(), nullptr);
  double f = mhz * 1'000'000.0 + 0.5;
  f = std::clamp(f, static_cast<double>(kFreqMin) + 0.5, static_cast<double>(kFreqMax) + 0.5);
  const std::int64_t snapped = SnapToChannelGrid(static_cast<std::int64_t>(f));
  return snapped > 0 ? snapped : -1;
}

// Whole megahertz, then the remainder in tens of hertz over five digits: 145,012,500 gives
// "145.01250".
std::string FormatFrequency(std::int64_t hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%05d", static_cast<int>(hz / 1'000'000),
                static_cast<int>((hz % 1'000'000) / 10));
  return buf;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t RoundHalfAway(double x) {
  return static_cast<std::int64_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

bool ParseIntegerText(std::string_view input, std::int64_t& number) {
  // The end pointer rejects text with no leading number, so "-" fails while "1-2" reads as 1.
  std::string text = KeepOnly(input, ".-");
  if (text.size() > 9) text.resize(9);
  if (text.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;  // "-" or "." alone: nothing numeric
  number = RoundHalfAway(d);
  return true;
}

// Prints whole units at width 3 and thousandths, then drops up to drop trailing zeros, removing
// the dot only once every decimal is gone and then stopping: 1500 at scale 1000 with drop 3 gives
// "  1.5"; 2000 with drop 4 gives "  2".
std::string FormatScaled(int v, int scale, int drop) {
  if (scale <= 0) scale = 1;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%3d.%03d", v / scale,
                static_cast<int>((static_cast<std::int64_t>(v) * 1000 / scale) % 1000));
  std::string s = buf;
  for (int i = 0; i < drop && !s.empty(); ++i) {
    const char last = s.back();
    if (last != '0' && last != '.') break;
    s.pop_back();
    if (last == '.') break;
  }
  return s;
}

// Uppercase hex padded to two digits: 10 gives "0A"; values above 0xFF keep all their digits.
std::string FormatHexByte(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  std::string s = buf;
  if (s.size() == 1) s.insert(s.begin(), '0');
  return s;
}

// ---- the codecs ------------------------------------------------------------

namespace {

bool IsDigit(int key) { return key >= '0' && key <= '9'; }

// The editor opened with one typed character, caret after it.
void OpenWithChar(CodecIo& io, int key) {
  io.outputText = std::string(1, static_cast<char>(key));
  io.selStart = 1;
  io.selLength = 0;
  io.request = kOpenEditor;
}

// The editor opened with a text, all of it selected.
void OpenWithText(CodecIo& io, std::string text) {
  io.outputText = std::move(text);
  io.selStart = 0;
  io.selLength = static_cast<int>(io.outputText.size());
  io.request = kOpenEditor;
}

std::string TrimBoth(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void OpenPopup(CodecIo& io, PopupKind kind, std::string list, int value) {
  io.popup = kind;
  io.popupList = std::move(list);
  io.popupValue = value;
  io.request = kPopupOpened;
}

// The lists of the main text store through a cell index, rebuilt when
// another main store is installed.
class MainStoreLists : public SelectionLists {
 public:
  std::string TextOf(const std::string& listKey, int listNo, int value) override {
    return Index().TextOf(listKey, listNo, value);
  }
  bool Step(const std::string& listKey, int listNo, int current, int delta, int& result) override {
    const auto v = Index().Step(listKey, listNo, current, delta);
    if (!v) return false;
    result = *v;
    return true;
  }
  void Reset() { index_.reset(); }

 private:
  // The index is built on first use and rebuilt whenever MainText() returns a different store from
  // the one it was built over; Reset makes the next call rebuild it.
  CellIndex& Index() {
    TextStore* store = &MainText();
    if (!index_ || store != store_) {
      index_ = std::make_unique<CellIndex>(store);
      store_ = store;
    }
    return *index_;
  }
  std::unique_ptr<CellIndex> index_;
  TextStore* store_ = nullptr;
};
MainStoreLists g_mainLists;
// When set, g_lists replaces g_mainLists for every codec; SetSelectionLists(nullptr) falls back to
// the main lists and returns the previous override.
SelectionLists* g_lists = nullptr;

}  // namespace

SelectionLists& DefaultSelectionLists() { return g_lists ? *g_lists : g_mainLists; }

void ResetSelectionLists() { g_mainLists.Reset(); }

SelectionLists* SetSelectionLists(SelectionLists* lists) {
  SelectionLists* old = g_lists;
  g_lists = lists;
  return old;
}

bool Selection(CodecIo& io, const std::string& listKey, int listNo, int& value) {
  // A parent's reply is taken only from this list's popup (parentLabel equal to listNo) with
  // inputKind 2; any other parent call changes nothing, not even outputText.
  if (io.hasParent) {
    if (io.parentLabel == listNo && io.inputKind == 2) {
      value = io.parentIndex;
      return true;
    }
    return false;
  }
  SelectionLists& lists = DefaultSelectionLists();
  bool changed = false;
  // The text first: it loads the list, which stepping needs.
  io.outputText = lists.TextOf(listKey, listNo, value);
  if (io.hasGrid && (io.key == kKeySpace || io.key == kKeyBackspace)) {
    int next = value;
    // Space steps one entry forward and Backspace one back; when Step finds no neighbour, the
    // value and the text stay as they are.
    if (lists.Step(listKey, listNo, value, io.key == kKeySpace ? 1 : -1, next)) {
      value = next;
      changed = true;
      io.outputText = lists.TextOf(listKey, listNo, value);
    }
  }
  if (io.hasGrid && io.key == kKeyEnter) OpenPopup(io, PopupKind::SelectionList, listKey, value);
  return changed;
}

int AttributeMenu(CodecIo& io, const std::string& listKey, int& markBits, bool usedView) {
  int result = 0;
  if (io.hasParent) {
    // Choices 1 and 2 add their mark bits and return 1; choices 4 and 5 return 2 and 3 for the
    // caller to act on; no choice here clears a bit.
    if (io.parentLabel == 1 && io.inputKind == 2) {
      switch (io.parentIndex) {
        case 1:
          markBits |= 1;
          result = 1;
          break;
        case 2:
          markBits |= 2;
          result = 1;
          break;
        case 4: result = 2; break;
        case 5: result = 3; break;
        default: break;
      }
    }
  } else if (io.hasGrid) {
    if (io.key == kKeyEnter)
      OpenPopup(io, PopupKind::SelectionList, listKey, markBits);
    else if ((io.key == kKeySpace || io.key == kKeyBackspace) && !usedView)
      result = 2;
  }
  io.outputText.clear();
  if (markBits & 1) io.outputText += "P";
  if (markBits & 2) io.outputText += "C";
  return result;
}

bool Digits(CodecIo& io, std::uint8_t* field, int count) {
  // Two decimal digits share a byte as tens and ones, so an odd count leaves the last byte holding
  // only its tens. Example: count 3 and "123" give bytes 12 and 30, which show again as "123".
  const int bytes = (count + 1) / 2;
  bool changed = false;
  if (io.inputKind == 1) {
    const std::string digits = KeepOnly(io.inputText, "");
    std::fill(field, field + bytes, std::uint8_t{0});
    // Any other number of digits, none included, fills the field with 0xFF, which then shows as
    // empty text because those bytes exceed 99.
    if (static_cast<int>(digits.size()) == count) {
      for (int i = 0; i < count; ++i) {
        const int d = digits[static_cast<size_t>(i)] - '0';
        field[i / 2] = static_cast<std::uint8_t>(field[i / 2] + (i % 2 == 0 ? d * 10 : d));
      }
    } else {
      std::fill(field, field + bytes, std::uint8_t{0xFF});
    }
    changed = true;
  }
  std::string text;
  if (std::all_of(field, field + bytes, [](std::uint8_t b) { return b <= 99; })) {
    for (int i = 0; i < count; ++i) {
      const int b = field[i / 2];
      text.push_back(static_cast<char>('0' + std::min(i % 2 == 0 ? b / 10 : b % 10, 9)));
    }
  }
  io.outputText = text;
  io.selStart = 0;
  io.selLength = static_cast<int>(text.size());
  if (io.hasGrid) {
    int key = io.key;
    // Space and Backspace act as Enter and open the editor with the whole text selected; a digit
    // or '.' opens it holding only that key.
    if (key == kKeySpace || key == kKeyBackspace) key = kKeyEnter;
    if (key == kKeyEnter)
      OpenWithText(io, TrimBoth(text));
    else if (IsDigit(key) || key == '.')
      OpenWithChar(io, key);
  }
  return changed;
}

bool Text(CodecIo& io, char* field, int length) {
  bool changed = false;
  if (io.inputKind == 1 || io.inputKind == 2) {
    // Typed text overwrites the whole field, cut at length and padded with spaces.
    for (int i = 0; i < length; ++i) {
      field[i] = i < static_cast<int>(io.inputText.size()) ? io.inputText[static_cast<size_t>(i)] : ' ';
    }
    changed = true;
  }
  for (int i = 0; i < length; ++i) {
    // Runs on every call, so unprintable stored bytes become spaces even when no input arrived.
    if (!IsPrintable(static_cast<unsigned char>(field[i]))) field[i] = ' ';
  }
  io.outputText = TrimRight(std::string(field, static_cast<size_t>(length)));
  io.selStart = 0;
  io.selLength = static_cast<int>(io.outputText.size());
  if (io.hasGrid) {
    int key = io.key;
    if (key == kKeySpace || key == kKeyBackspace) key = kKeyEnter;
    if (key == kKeyEnter)
      OpenWithText(io, io.outputText);
    else if (key > 0 && key < 256 && IsPrintable(static_cast<unsigned char>(key)))
      OpenWithChar(io, key);
  }
  return changed;
}

bool Integer(CodecIo& io, int& value, const IntegerFormat& format) {
  const auto [lo, hi, offset, formatStep, fixedText, clamp] = format;
  const int step = formatStep <= 0 ? 1 : formatStep;
  bool changed = false;
  std::int64_t v = value;
  if (io.inputKind == 1) {
    std::int64_t parsed = 0;
    if (ParseIntegerText(io.inputText, parsed)) {
      // The shown number is value plus offset, so offset comes off first, then rounding to the
      // step and clamping: step 5, offset 0, lo 0 and typed "12" give 2.4, rounded to 2, so 10.
      v = parsed - offset;
      if (step != 1) v = RoundHalfAway(static_cast<double>(v) / step) * step;
      v = std::clamp<std::int64_t>(v, lo, hi);
      changed = true;
    }
  }
  // With the clamp flag, an out-of-range stored value is pulled into lo..hi and reported as a
  // change even without input.
  if (clamp) {
    const std::int64_t c = std::clamp<std::int64_t>(v, lo, hi);
    if (c != v) changed = true;
    v = c;
  }
  bool editor = false;
  if (io.hasGrid) {
    if (io.key == kKeySpace || io.key == kKeyBackspace) {
      // Stepping wraps from one end to the other and then truncates to the step: lo 0, hi 20, step
      // 5 and value 20 plus Space give 25, wrapped to 0.
      v += io.key == kKeySpace ? step : -step;
      if (v < lo)
        v = hi;
      else if (v > hi)
        v = lo;
      v = v / step * step;
      changed = true;
    } else if (IsDigit(io.key) || (io.key == '-' && lo < 0)) {
      OpenWithChar(io, io.key);
      editor = true;
    }
  }
  value = static_cast<int>(v);
  if (!editor) {
    io.outputText = fixedText ? std::string(fixedText) : std::to_string(v + offset);
    io.selStart = 0;
    io.selLength = static_cast<int>(io.outputText.size());
    // Enter only raises the request; the text stays the formatted value, all of it selected.
    if (io.hasGrid && io.key == kKeyEnter) io.request = kOpenEditor;
  }
  return changed;
}

bool Scaled(CodecIo& io, int& value, const ScaledFormat& format) {
  const auto [formatScale, lo, hi, offText, drop] = format;
  const int scale = formatScale <= 0 ? 1 : formatScale;
  bool changed = false;
  if (io.inputKind == 1) {
    std::string number = KeepOnly(io.inputText, ".");
    if (number.size() > 9) number.resize(9);
    // word also keeps digits, so only input whose filtered form starts with "of" turns the value
    // off: "Off" does, "1 off" does not.
    const std::string word = KeepOnly(io.inputText, "ofOF");
    char* end = nullptr;
    const double d = std::strtod(number.c_str(), &end);
    if (!number.empty() && end != number.c_str()) {
      // The 0.0005 keeps a value lying a hair under a thousandth from losing a unit in the
      // truncation; with scale 10, "2.5" gives 25.
      const std::int64_t v = static_cast<std::int64_t>((d + 0.0005) * scale);
      value = static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
      changed = true;
    }
    // Checked after the number, so the off word wins over any digits typed with it.
    if (word.size() >= 2 && (word[0] == 'o' || word[0] == 'O') && (word[1] == 'f' || word[1] == 'F')) {
      value = 0;
      changed = true;
    }
  }
  bool editor = false;
  if (io.hasGrid) {
    if (io.key == kKeySpace || io.key == kKeyBackspace) {
      // Steps by one raw unit, not by scale, and wraps at lo and hi.
      value += io.key == kKeySpace ? 1 : -1;
      if (value < lo)
        value = hi;
      else if (value > hi)
        value = lo;
      changed = true;
    } else if (IsDigit(io.key) || io.key == '.' || io.key == 'O' || io.key == 'o') {
      OpenWithChar(io, io.key);
      editor = true;
    }
  }
  if (!editor) {
    // The text from "GI_AppInd_TimerOff" shows only for value 0 when offText is set and no key
    // came with the call; otherwise the scaled number shows.
    if (io.key != 0 || !offText || value != 0) {
      io.outputText = FormatScaled(value, scale, drop);
    } else {
      io.outputText = MainText().GetFirstLine("GI_AppInd_TimerOff");
    }
    if (io.hasGrid && io.key == kKeyEnter) OpenWithText(io, TrimBoth(io.outputText));
  }
  return changed;
}

bool Frequency(CodecIo& io, FreqPair& rec, const FrequencyField& field) {
  const auto [second, linking] = field;
  // Linking is judged before any edit: linking on, the record loaded, and both frequencies present
  // and equal.
  const bool linked = linking && rec.loaded && !rec.firstEmpty && !rec.secondEmpty && rec.first == rec.second;
  std::int64_t value = second ? rec.second : rec.first;
  bool empty = second ? rec.secondEmpty : rec.firstEmpty;
  bool changed = false;
  if (io.inputKind == 1) {
    const std::int64_t f = ParseFrequencyText(io.inputText);
    if (f > 0) {
      value = f;
      empty = false;
      changed = true;
    }
  }
  // Clamped even when nothing was typed, and the clamped value is written back to the record
  // below.
  value = std::clamp(value, kFreqMin, kFreqMax);
  io.alignment = 2;
  const std::string current = empty ? std::string() : FormatFrequency(value);
  io.outputText = current;
  if (io.hasGrid) {
    // '.' opens the editor on the current text with the caret after its dot, or at its end when
    // there is no dot.
    if (io.key == '.') {
      io.outputText = current;
      const auto dot = current.find('.');
      io.selStart = static_cast<int>(dot == std::string::npos ? current.size() : dot + 1);
      io.selLength = 0;
      io.request = kOpenEditor;
    } else if (io.key == '=' && second) {
      const std::string first =
          rec.firstEmpty ? std::string() : FormatFrequency(std::clamp(rec.first, kFreqMin, kFreqMax));
      io.outputText = first;
      io.selStart = static_cast<int>(first.size());
      io.selLength = 0;
      io.request = kOpenEditor;
    } else if (IsDigit(io.key) || io.key == kKeySpace) {
      OpenWithChar(io, io.key);
    } else if (io.key == kKeyEnter) {
      OpenWithText(io, rec.loaded ? current : std::string());
    }
  }
  if (second) {
    rec.second = value;
    rec.secondEmpty = empty;
  } else {
    rec.first = value;
    rec.firstEmpty = empty;
    // Editing the first frequency of a linked pair carries the new value into the second, so the
    // two stay equal.
    if (linked && changed) {
      rec.second = value;
      rec.secondEmpty = empty;
    }
  }
  // Unless the editor opens, an unloaded record or an empty field shows nothing, and a linked
  // second field shows "<-" with alignment 0 in place of its number.
  if (io.request != kOpenEditor) {
    if (!rec.loaded || empty) {
      io.outputText.clear();
    } else if (second && linked) {
      io.outputText = "<-";
      io.alignment = 0;
    }
  }
  return changed;
}

bool HexByte(CodecIo& io, int& value, int compare) {
  bool changed = false;
  if (io.inputKind == 2) {
    // A returned value is read from inputText and shifted right by 18, undoing the << 18 the
    // bit-field popup was opened with.
    value = std::atoi(io.inputText.c_str()) >> 18;
    changed = true;
  } else if (io.inputKind == 1) {
    // Letters from kHexLetters are kept with the digits and uppercased; only the first two
    // characters count, so "1F3" reads as 0x1F.
    std::string hex = KeepOnly(io.inputText, kHexLetters);
    for (char& ch : hex) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!hex.empty()) {
      if (hex.size() > 2) hex.resize(2);
      value = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
      changed = true;
    }
  }
  io.outputText = FormatHexByte(value);
  io.selStart = 0;
  io.selLength = static_cast<int>(io.outputText.size());
  // The text color is set only when value differs from compare; this call never clears it.
  if (value != compare) {
    io.hasTextColor = true;
    io.textColor = 0x0000FF;
  }
  if (io.hasGrid) {
    // Key codes outside 1 to 255 are not looked up in kHexLetters, so special keys never count as
    // hex digits.
    const bool hexDigit =
        IsDigit(io.key) ||
        (io.key > 0 && io.key < 256 && kHexLetters.find(static_cast<char>(io.key)) != std::string_view::npos);
    if (io.key == kKeyEnter)
      OpenPopup(io, PopupKind::BitField, {}, value << 18);
    else if (hexDigit)
      OpenWithChar(io, io.key);
  }
  return changed;
}

void CleanNameField(char* field, int length) { CleanNameChars(field, length); }

void ShortNameField(char* field3) { ApplyShortNameRule(field3); }

// The key Scaled reads for its off text.
std::vector<KeyUse> CodecKeys() { return {{"GI_AppInd_TimerOff", ResourceFile::Main, 1}}; }

}  // namespace twk::codec
