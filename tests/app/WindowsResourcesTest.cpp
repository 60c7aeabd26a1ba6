// The programs' Windows resources as Windows reads them: the icon that
// Explorer, the Start menu and the taskbar show, in every size it is drawn in,
// and the version facts of the file's Properties.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Win32.h brings <windows.h>, which must come before <winver.h>.
#include "common/Win32.h"

#include <winver.h>

namespace twk {
namespace {

struct Module {
  HMODULE h;
  explicit Module(const std::wstring& path)
      : h(::LoadLibraryExW(path.c_str(), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Module() {
    if (h) ::FreeLibrary(h);
  }
};

std::wstring VersionText(const std::vector<char>& info, const wchar_t* key) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

TEST(WindowsResources, EachProgramHasItsIconAndVersion) {
  struct Program {
    const char* file;
    const wchar_t* description;
  };
  std::vector<Program> programs = {{"twk208-cli.exe", L"TW-K208 command-line tool"}};
#ifdef TWK208_HAS_EDITOR
  programs.push_back({"twk208.exe", L"TW-K208 memory editor"});
#endif
  for (const Program& p : programs) {
    SCOPED_TRACE(p.file);
    const std::wstring path = WideFromUtf8(std::string(TWK208_BIN_DIR) + "/" + p.file);
    const Module module(path);
    ASSERT_TRUE(module.h) << ::GetLastError();
    // The icon group lists one image drawn for each size (0 is 256).
    const HRSRC group =
        ::FindResourceW(module.h, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_TRUE(group);
    const auto* directory =
        static_cast<const unsigned char*>(::LockResource(::LoadResource(module.h, group)));
    ASSERT_TRUE(directory);
    ASSERT_GE(::SizeofResource(module.h, group), 6u);
    const int count = directory[4] | directory[5] << 8;
    ASSERT_EQ(::SizeofResource(module.h, group), 6u + 14u * count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) sizes.push_back(directory[6 + 14 * i] ? directory[6 + 14 * i] : 256);
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
    // And Windows makes an icon of each.
    for (int size : sizes) {
      SCOPED_TRACE(size);
      const HICON icon =
          static_cast<HICON>(::LoadImageW(module.h, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
      ASSERT_TRUE(icon);
      ICONINFO info{};
      BITMAP bitmap{};
      ASSERT_TRUE(::GetIconInfo(icon, &info));
      ASSERT_TRUE(info.hbmColor);
      ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
      EXPECT_EQ(bitmap.bmWidth, size);
      EXPECT_EQ(bitmap.bmHeight, size);
      ::DeleteObject(info.hbmColor);
      ::DeleteObject(info.hbmMask);
      ::DestroyIcon(icon);
    }
    DWORD ignored = 0;
    std::vector<char> version(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    EXPECT_EQ(VersionText(version, L"FileDescription"), p.description);
    EXPECT_EQ(VersionText(version, L"ProductName"), L"TW-K208");
    EXPECT_EQ(VersionText(version, L"CompanyName"), L"Zelt");
    EXPECT_EQ(VersionText(version, L"FileVersion"), WideFromUtf8(TWK208_VERSION));
    EXPECT_EQ(VersionText(version, L"OriginalFilename"), WideFromUtf8(p.file));
  }
}

}  // namespace
}  // namespace twk
#endif
