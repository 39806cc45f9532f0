/*
 * Converts between UTF-16 and code page 932 or UTF-8, and fetches system messages. Text leaving
 * UTF-16 goes through Narrow; ToCp932 adds whether it was exact, which FromWide ignores and
 * FromWideExact turns into an exception.
 */
#include "platform/win32/Encoding.h"

#include <windows.h>

#include "platform/Error.h"

namespace platform::win32 {

namespace {

constexpr UINT kCodePage = 932;

std::string Narrow(UINT codePage, DWORD flags, std::wstring_view wide, BOOL* usedDefault) {
  // The conversion call rejects a length of zero, so empty text returns early.
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // The first call only measures and the second fills the string. With an explicit length no
  // terminator is counted.
  const int needed =
      WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), needed, nullptr,
                      usedDefault);
  return bytes;
}

}  // namespace

std::wstring ToWide(std::string_view cp932) {
  if (cp932.empty()) return {};
  const int length = static_cast<int>(cp932.size());
  const int needed = MultiByteToWideChar(kCodePage, 0, cp932.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(kCodePage, 0, cp932.data(), length, wide.data(), needed);
  return wide;
}

Cp932Text ToCp932(std::wstring_view wide) {
  BOOL usedDefault = FALSE;
  Cp932Text result;
  result.text = Narrow(kCodePage, WC_NO_BEST_FIT_CHARS, wide, &usedDefault);
  result.exact = !usedDefault;
  return result;
}

std::string FromWide(std::wstring_view wide) {
  return ToCp932(wide).text;
}

std::string FromWideExact(std::wstring_view wide) {
  Cp932Text text = ToCp932(wide);
  if (!text.exact) throw TextNotHeld(text.text);
  return std::move(text.text);
}

std::string ToUtf8(std::wstring_view wide) {
  // For UTF-8 the usedDefault pointer must be null, or the call fails.
  return Narrow(CP_UTF8, 0, wide, nullptr);
}

std::string SystemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The system allocates the buffer, so it is copied and then given back with LocalFree. Without a
  // message, code 5 would give "error 5".
  const DWORD length =
      FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "error " + std::to_string(code);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return FromWide(text);
}

}  // namespace platform::win32
