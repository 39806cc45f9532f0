// The resources the built programs carry, read through the functions Windows itself uses for
// a file's properties, its icon and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "tests/wine/WineDriver.h"

namespace {

using namespace wine_driver;

struct Program {
  std::string path;  // as Windows sees it
  std::string fileName;
  // Decides whether the icon test expects an icon group or none.
  bool windowed;
};

std::vector<Program> Programs() {
  return {{FromLinux(PARCELOR_EXE), "Parcelor.exe", true},
          {FromLinux(FUSELOR_EXE), "Fuselor.exe", true},
          {FromLinux(VERDICTOR_EXE), "verdictor.exe", false},
          {FromLinux(RUNPLAN_EXE), "runplan.exe", false}};
}

// The program's file loaded for its resources only.
struct ResourceFile {
  HMODULE module;
  // Mapped as data, the program runs none of its code, and its imports are not loaded. The module
  // is null when loading fails, which the caller has to check.
  explicit ResourceFile(const std::string& path)
      : module(LoadLibraryExW(Wide(path).c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceFile() {
    if (module != nullptr) FreeLibrary(module);
  }
  // A copy would free the same module a second time.
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;
};

// Text converted to code page 932 without a character lost, or "<not code page 932>".
std::string StrictNarrow(const std::wstring& text) {
  BOOL lost = FALSE;
  // With no output buffer the call only measures, but it still sets `lost`. The flag makes a
  // character without an exact counterpart count as lost instead of turning into a look-alike. A
  // size of 0 means failure unless the text is empty.
  const int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.c_str(),
                                       static_cast<int>(text.size()), nullptr, 0, nullptr, &lost);
  return lost || (size == 0 && !text.empty()) ? "<not code page 932>" : Narrow(text);
}

// Checks the language-neutral numbers first, then the strings of each language block.
// VerQueryValueW returns pointers into `info`, so that buffer has to outlive every value read from
// it.
TEST(ProgramResources, EveryProgramShowsItsProductVersionAndDescriptionInBothLanguages) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.fileName);
    const std::wstring path = Wide(program.path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half packs two numbers: 0x00010002 and 0x00030000 give "1.2.3". The fourth number, in
    // the low word of dwFileVersionLS, is not compared.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, NC_VERSION);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* languages = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&languages), &length));
    // The length is in bytes: two pairs of language and code page, four WORDs of 2 bytes each.
    ASSERT_EQ(length, 8u) << "Japanese and English";
    EXPECT_EQ((std::vector<WORD>(languages, languages + 4)),
              (std::vector<WORD>{0x0411, 1200, 0x0409, 1200}));
    std::set<std::string> descriptions;
    // A block is named by its language and code page in hexadecimal: 0x0411 with 1200, which is
    // 0x04B0, gives "041104b0".
    for (const wchar_t* block : {L"041104b0", L"040904b0"}) {
      // A missing value comes back as a marker text, so the comparison that uses it fails and the
      // remaining values are still checked.
      auto value = [&](const wchar_t* name) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &chars) ||
            text == nullptr)
          return std::string("<missing>");
        return StrictNarrow(text);
      };
      EXPECT_EQ(value(L"ProductName"), NC_PRODUCT_NAME);
      EXPECT_EQ(value(L"ProductVersion"), NC_VERSION);
      EXPECT_EQ(value(L"FileVersion"), NC_VERSION);
      EXPECT_EQ(value(L"OriginalFilename"), program.fileName);
      const std::string description = value(L"FileDescription");
      EXPECT_NE(description, "<missing>");
      EXPECT_NE(description, "<not code page 932>");
      EXPECT_GT(description.size(), 20u) << description;
      descriptions.insert(description);
    }
    // Equal texts fall together in the set, so a description left the same in both languages gives
    // 1.
    EXPECT_EQ(descriptions.size(), 2u) << "a description in each language";
  }
}

// Reads the stored sizes from the icon directory, then loads the icon at each of them. Console
// programs must have no group under that id.
TEST(ProgramResources, TheWindowedProgramsHaveTheirIconAtEverySizeTheSystemAsksFor) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.fileName);
    ResourceFile file(program.path);
    ASSERT_NE(file.module, nullptr);
    HRSRC group = FindResourceW(file.module, MAKEINTRESOURCEW(NC_PROGRAM_ICON), RT_GROUP_ICON);
    if (!program.windowed) {
      EXPECT_EQ(group, nullptr) << "a console program shows the console's icon";
      continue;
    }
    ASSERT_NE(group, nullptr);
    // The icon directory: a 6-byte header, then 14 bytes per image with its width first
    // (0 for 256).
    const auto* directory =
        static_cast<const BYTE*>(LockResource(LoadResource(file.module, group)));
    ASSERT_NE(directory, nullptr);
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
      // The third image, i = 2, has its entry at byte 6 + 28 = 34. A width of 256 does not fit
      // into a byte, hence the 0.
      const BYTE width = directory[6 + 14 * i];
      sizes.insert(width == 0 ? 256 : width);
    }
    // Compared as a whole set, so an extra size fails as well as a missing one, while several
    // images of one size count once.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
    for (const int size : sizes) {
      // LoadImageW can scale another image to the size asked for, so it is the directory check
      // above that shows each size is stored; this one shows that an icon can be made from it.
      auto icon = static_cast<HICON>(LoadImageW(file.module, MAKEINTRESOURCEW(NC_PROGRAM_ICON),
                                                IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
      ASSERT_NE(icon, nullptr) << size;
      ICONINFO parts{};
      ASSERT_TRUE(GetIconInfo(icon, &parts));
      BITMAP colour{};
      GetObjectW(parts.hbmColor, sizeof colour, &colour);
      EXPECT_EQ((std::vector<long>{colour.bmWidth, colour.bmHeight}),
                (std::vector<long>{size, size}));
      // GetIconInfo hands out new bitmaps that belong to the caller, and destroying the icon does
      // not free them.
      DeleteObject(parts.hbmColor);
      DeleteObject(parts.hbmMask);
      DestroyIcon(icon);
    }
  }
}

// What QueryActCtxW tells of `what` (an information class; `index` for one assembly), in a
// buffer of the size it asks for; empty when it cannot.
std::vector<char> ContextInformation(HANDLE context, ULONG what, DWORD* index = nullptr) {
  SIZE_T size = 0;
  // Meant to fail for want of a buffer: it leaves the size needed in `size`, which stays 0 when
  // there is nothing to fetch.
  QueryActCtxW(0, context, index, what, nullptr, 0, &size);
  std::vector<char> buffer(size);
  if (size == 0 || !QueryActCtxW(0, context, index, what, buffer.data(), size, &size)) return {};
  return buffer;
}

// Whether an assembly of that name and a version starting so is bound into the context.
bool BindsAssembly(HANDLE context, const std::wstring& name, const std::wstring& version) {
  // The detailed information gives the number of assemblies, and each is then queried by its
  // index. Those indexes start at 1, so the loop includes `count` itself.
  const std::vector<char> detail =
      ContextInformation(context, ActivationContextDetailedInformation);
  if (detail.empty()) return false;
  const DWORD count =
      reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data())
          ->ulAssemblyCount;
  // The first assembly is the program itself.
  for (DWORD index = 1; index <= count; ++index) {
    const std::vector<char> buffer =
        ContextInformation(context, AssemblyDetailedInformationInActivationContext, &index);
    if (buffer.empty()) continue;
    const auto* assembly =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    // "Name,processorArchitecture=...,version=\"6.0....\"".
    const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
    // rfind from position 0 tests for a prefix, and the comma keeps a longer name with the same
    // beginning from matching. The version is a prefix too: "6." accepts 6.0 but neither 5.82 nor
    // 60.0.
    if (identity.rfind(name + L",", 0) == 0 &&
        identity.find(L"version=\"" + version) != std::wstring::npos)
      return true;
  }
  return false;
}

TEST(ProgramResources, EveryManifestAsksForCommonControls6AndPerMonitorDpiAwareness) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.fileName);
    // Read as the loader reads it when the program starts: a manifest it cannot read stops
    // the program before its first line.
    const std::wstring path = Wide(program.path);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // Without this flag lpResourceName would be ignored.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE context = CreateActCtxW(&request);
    // Failure is INVALID_HANDLE_VALUE here, not null.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    wchar_t setting[64] = {};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context,
                                     L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                     L"dpiAwareness", setting, std::size(setting), &written));
    EXPECT_EQ(std::wstring(setting), L"PerMonitorV2, PerMonitor");
    // The null namespace stands for the 2005 settings, where the older dpiAware lives; systems
    // that do not know dpiAwareness go by it.
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", setting, std::size(setting),
                                     &written));
    EXPECT_EQ(std::wstring(setting), L"true/pm");

    // Common controls 6 among the assemblies the context binds.
    EXPECT_TRUE(BindsAssembly(context, L"Microsoft.Windows.Common-Controls", L"6."));
    ReleaseActCtx(context);
  }
}

}  // namespace
