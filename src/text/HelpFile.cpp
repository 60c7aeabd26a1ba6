#include "text/HelpFile.h"

#include <cctype>
#include <climits>

#include "text/CodePage.h"
#include "text/TextStore.h"

namespace twk {

namespace {

// A table ends at its "#" line. A table that runs into the next header ends
// there too, instead of reading the next section's lines as its own (and,
// at the end of the file, stopping the program).
bool EndsTable(const std::string& line) { return !line.empty() && line[0] == '#'; }

// The leading decimal number of a text; 0 without one (and at most INT_MAX).
int LeadingNumber(const std::string& text) {
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(n);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string DecodeEntities(const std::string& s) {
  static const struct {
    const char* entity;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& e : kEntities) {
        const std::string entity = e.entity;
        if (s.compare(i, entity.size(), entity) == 0) {
          out += e.c;
          i += entity.size();
          done = true;
          break;
        }
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

}  // namespace

std::string HelpField(const std::string& line, int n) {
  const CodePage& page = ActiveCodePage();
  std::size_t begin = 0;
  int field = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (page.IsLeadByte(line[i])) {
      ++i;  // the trail byte is never a separator
      continue;
    }
    if (line[i] != '\t') continue;
    if (field == n) return line.substr(begin, i - begin);
    ++field;
    begin = i + 1;
  }
  return field == n ? line.substr(begin) : std::string();
}

std::string HelpTopicOf(TextStore& help, const std::string& labelName) {
  for (int i = 0;; ++i) {
    const std::string line = help.GetLine(kHelpTopicTable, i);
    if (EndsTable(line)) return {};
    if (HelpField(line, 0) == labelName) return HelpField(line, 1);
  }
}

int HelpContextNumber(TextStore& help, const std::string& labelName) {
  std::string topic = " ";
  std::string context = " ";
  for (int i = 0; !topic.empty(); ++i) {
    const std::string line = help.GetLine(kHelpTopicTable, i);
    if (EndsTable(line)) break;
    if (HelpField(line, 0) == labelName) {
      topic = HelpField(line, 1);  // the first line for the label wins
      break;
    }
  }
  for (int j = 0; !context.empty(); ++j) {
    const std::string line = help.GetLine(kHelpContextTable, j);
    if (EndsTable(line)) break;
    if (HelpField(line, 0) == topic) context = HelpField(line, 1);  // the last one wins
  }
  return LeadingNumber(context);
}

bool IsContextNumber(const std::string& field) {
  if (field.empty()) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string HelpAnchor(int context) { return "ctx" + std::to_string(context); }

std::string HelpFilePath(TextStore& main, const std::string& folder) {
  return folder + main.GetFirstLine(kHelpFileKey);
}

std::vector<KeyUse> HelpKeys() {
  return {
      {kHelpFileKey, ResourceFile::Main, 1},
      {kHelpTopicTable, ResourceFile::Help, 0},
      {kHelpContextTable, ResourceFile::Help, 0},
  };
}

bool HtmlScan::HasAnchor(const std::string& name) const {
  for (const HtmlAnchor& a : anchors)
    if (a.name == name) return true;
  return false;
}

HtmlScan ScanHtml(const std::string& html) {
  HtmlScan scan;
  int line = 1;
  std::size_t counted = 0;  // line counts up to this offset
  auto lineAt = [&](std::size_t pos) {
    for (; counted < pos && counted < html.size(); ++counted)
      if (html[counted] == '\n') ++line;
    return line;
  };
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at)) {
    if (html.compare(at, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", at + 4);
      if (end == std::string::npos) break;
      at = end + 3;
      continue;
    }
    const int tagLine = lineAt(at);
    std::size_t i = at + 1;
    std::size_t nameStart = i;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
    const std::string tag = Lower(html.substr(nameStart, i - nameStart));
    // The attributes up to the closing '>' (a '>' inside quotes does not close).
    while (i < html.size() && html[i] != '>') {
      while (i < html.size() && (isSpace(html[i]) || html[i] == '/')) ++i;
      if (i >= html.size() || html[i] == '>') break;
      const std::size_t keyStart = i;
      while (i < html.size() && !isSpace(html[i]) && html[i] != '=' && html[i] != '>') ++i;
      const std::string key = Lower(html.substr(keyStart, i - keyStart));
      while (i < html.size() && isSpace(html[i])) ++i;
      std::string value;
      if (i < html.size() && html[i] == '=') {
        ++i;
        while (i < html.size() && isSpace(html[i])) ++i;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
          const char quote = html[i++];
          const std::size_t end = html.find(quote, i);
          value = html.substr(i, end == std::string::npos ? std::string::npos : end - i);
          i = end == std::string::npos ? html.size() : end + 1;
        } else {
          const std::size_t valueStart = i;
          while (i < html.size() && !isSpace(html[i]) && html[i] != '>') ++i;
          value = html.substr(valueStart, i - valueStart);
        }
      }
      if (key.empty()) {
        ++i;  // a stray character: go on with the next one
        continue;
      }
      value = DecodeEntities(value);
      if (key == "id" || (tag == "a" && key == "name")) scan.anchors.push_back({value, tagLine});
      if (tag == "a" && key == "href") scan.links.push_back({value, tagLine});
    }
    at = i;
  }
  return scan;
}

}  // namespace twk
