// The radio's side of the clone protocol as bytes, for tests that script a
// radio behind the fake serial device: reply frames, data records and a
// whole memory dump.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "FakeSerial.h"
#include "clone/cmcCloneEngine.h"

namespace twk::test {

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Frame(int cmd, const Bytes& body) {
  Bytes f = {0xFE, 0xFE, 0xEF, 0xEE, static_cast<std::uint8_t>(cmd)};
  f.insert(f.end(), body.begin(), body.end());
  f.push_back(0xFD);
  return f;
}

inline Bytes IdReply() {
  Bytes b = {0x29, 0x89, 0x00, 0x01, 22, 0x12, 1};
  for (int i = 0; i < 19; ++i) b.push_back('A');
  return Frame(0xE1, b);
}

inline Bytes Record(int address, const Bytes& data) {
  return Frame(0xE4, Text(RecordText(address, data.data(), static_cast<int>(data.size()))));
}

inline Bytes End(int count) {
  char c[3];
  std::snprintf(c, sizeof c, "%02X", count % 256);
  return Frame(0xE5, Text(std::string("Zelt Inc.") + c));
}

inline std::uint8_t Pattern(int a) { return static_cast<std::uint8_t>(a * 3 + 1); }

// The radio's whole memory as records, with a hook to change single frames,
// followed by the E5 frame with `count` (none when negative).
inline Bytes MemoryDump(const std::function<void(int address, Bytes& frame)>& edit = nullptr,
                        int count = 256) {
  Bytes all;
  for (int a = 0; a < 0x1000; a += 16) {
    Bytes d(16);
    for (int i = 0; i < 16; ++i) d[i] = Pattern(a + i);
    Bytes f = Record(a, d);
    if (edit) edit(a, f);
    all.insert(all.end(), f.begin(), f.end());
  }
  if (count >= 0) {
    const Bytes e = End(count);
    all.insert(all.end(), e.begin(), e.end());
  }
  return all;
}

}  // namespace twk::test
