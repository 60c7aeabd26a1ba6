/*
 * Writes rows as CSV text and reads it back. CsvFormat joins one CsvFormatRow per row, and each
 * field goes through CsvQuote. CsvParse and CsvRead both skip a UTF-8 byte-order mark and hand the
 * rest to Parse, a single pass that keeps the current line number for row starts and error
 * messages. CsvRead first refuses UTF-16 and blank text, then takes the separator from a "sep="
 * line or from counts on the first line. The Latin-1 helpers convert single-byte text separately.
 */
#include "base/Csv.h"

#include <algorithm>

namespace twk {

std::string CsvQuote(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos && !field.empty() && field.front() != ' ' &&
      field.back() != ' ') {
    return field;
  }
  // An empty field is written as nothing at all, not as a pair of quotes; otherwise a field such
  // as a"b becomes "a""b".
  if (field.empty()) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvFormatRow(const CsvRow& row) {
  std::string out;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out += ',';
    out += CsvQuote(row[i]);
  }
  out += "\r\n";
  return out;
}

std::string CsvFormat(const std::vector<CsvRow>& rows) {
  std::string out;
  for (const auto& r : rows) out += CsvFormatRow(r);
  return out;
}

namespace {

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// Reads records from index `i`, numbering lines from `line`; each pass of the outer loop is one
// record. On the first error it returns with ok false, keeping the rows read so far. A trailing
// line end adds no empty row, but a blank line inside the text gives a row of one empty field.
CsvParseResult Parse(const std::string& text, std::size_t i, char sep, int line) {
  CsvParseResult res;
  res.separator = sep;
  const std::size_t n = text.size();
  while (i < n) {
    CsvRow row;
    res.lines.push_back(line);
    const int rowLine = line;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= n) {
            res.ok = false;
            res.error = "line " + std::to_string(rowLine) + ": a quoted field is not closed";
            return res;
          }
          char c = text[i++];
          if (c == '"') {
            if (i < n && text[i] == '"') {
              field += '"';
              ++i;
            } else {
              break;
            }
          } else {
            // A line break inside quotes moves the line count on; a CR followed by LF is counted
            // once, at the LF.
            if (c == '\n' || (c == '\r' && (i >= n || text[i] != '\n'))) ++line;
            field += c;
          }
        }
        // After a closing quote only the separator or a line end may follow, so "ab"c is refused.
        if (i < n && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          res.ok = false;
          res.error = "line " + std::to_string(line) + ": text after a closing quote";
          return res;
        }
      } else {
        while (i < n && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') {
            res.ok = false;
            res.error = "line " + std::to_string(line) + ": a quote inside an unquoted field";
            return res;
          }
          field += text[i++];
        }
      }
      row.push_back(std::move(field));
      // A separator at the very end of the text gives the row one more, empty, field.
      if (i < n && text[i] == sep) {
        ++i;
        continue;
      }
      break;
    }
    // A record ends with CR LF, LF or (older spreadsheets) a CR alone.
    bool lineEnd = false;
    // CR LF, LF alone and CR alone each end the record and count as one line.
    if (i < n && text[i] == '\r') ++i, lineEnd = true;
    if (i < n && text[i] == '\n') ++i, lineEnd = true;
    if (lineEnd) ++line;
    res.rows.push_back(std::move(row));
  }
  return res;
}

// How often `c` separates fields on the first line (quoted parts skipped).
int CountOnFirstLine(const std::string& text, std::size_t i, char c) {
  int count = 0;
  bool quoted = false;
  for (; i < text.size(); ++i) {
    const char x = text[i];
    // A doubled quote toggles twice, so the state stays right across escaped quotes.
    if (x == '"') quoted = !quoted;
    if (quoted) continue;
    if (x == '\r' || x == '\n') break;
    if (x == c) ++count;
  }
  return count;
}

}  // namespace

CsvParseResult CsvParse(const std::string& text, char separator) {
  const std::size_t start = text.compare(0, 3, kUtf8Bom) == 0 ? 3 : 0;
  return Parse(text, start, separator, 1);
}

CsvParseResult CsvRead(const std::string& text) {
  CsvParseResult res;
  res.ok = false;
  // UTF-16: a byte-order mark, or the zero byte beside every ASCII letter
  // (a stray zero byte in UTF-8 text is left to the cell it is in).
  const bool bom16 = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
  const std::size_t head = std::min<std::size_t>(text.size(), 200);
  const auto zeros = static_cast<std::size_t>(
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(head), '\0'));
  // UTF-16 ASCII text is about half zero bytes; for example, 67 zeros in a 200-byte head give 201
  // >= 200 and the text is refused.
  if (bom16 || (head > 0 && zeros * 3 >= head)) {
    res.error = "the file is UTF-16 text (\"Unicode text\" in some spreadsheets): save it as CSV in UTF-8";
    return res;
  }
  std::size_t i = text.compare(0, 3, kUtf8Bom) == 0 ? 3 : 0;
  if (text.find_first_not_of(" \t\r\n", i) == std::string::npos) {
    res.error = "the file is empty: export the sheet again, edit it and save it as CSV";
    return res;
  }
  // "sep=;" on the first line names the separator.
  char sep = 0;
  int line = 1;
  if (text.compare(i, 4, "sep=") == 0 && i + 4 < text.size() && text[i + 4] != '\r' && text[i + 4] != '\n') {
    sep = text[i + 4];
    std::size_t end = i + 5;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    i = end;
    line = 2;
  } else {
    // The separator the first line uses most: comma, semicolon or tab.
    sep = ',';
    int best = CountOnFirstLine(text, i, ',');
    for (char c : {';', '\t'}) {
      const int count = CountOnFirstLine(text, i, c);
      // Only a strictly larger count wins, so ties go to comma, then semicolon; "a;b,c" stays
      // comma-separated.
      if (count > best) best = count, sep = c;
    }
  }
  res = Parse(text, i, sep, line);
  res.sepLine = line == 2;
  return res;
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A byte 0x80-0xFF becomes two bytes: 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool Utf8ToLatin1(const std::string& text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      *out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    } else {
      // Any other byte fails the conversion, leaving `out` holding only the part converted so far.
      return false;
    }
  }
  return true;
}

}  // namespace twk
