#pragma once

#include <optional>
#include <string>
#include <string_view>

// The settings file's text form, as the Windows private-profile functions read and write it.
// Pure functions over the file's bytes (code page 932), so the reader can be fuzzed alone.
//
// Reading:
// - Lines end with CR LF, LF or a lone CR. Blanks (space, tab, VT, FF, and the end-of-file
//   byte 0x1A) are dropped at the start and end of every line.
// - "[name]" opens a section; the name is everything up to the first "]" on the line, found on
//   whole characters (a second byte 0x5D is no bracket); what follows the "]" is ignored. A "["
//   line without "]" is an ordinary line. Lines before the first section belong to none.
// - A line starting with ";" is a comment. Blank lines are skipped.
// - "key=value" splits at the first "="; blanks around the key and the value are dropped. A line
//   without "=" is a key with an empty value.
// - Section and key names match without regard to the case of ASCII letters; bytes of
//   double-byte characters compare exactly, never folded. The names asked for are trimmed too.
// - Only the first section of a name is looked at, and within it the first key of a name.
// - A value of two or more bytes that starts and ends with the same quotation mark (" or ')
//   loses both marks.
//
// Writing changes one line or adds one, and keeps every other byte of the file:
// - An existing key (first match, as above) gets its line replaced by "key=value", with the
//   key's name as it stood in the file.
// - A missing key goes after the last non-blank line of its section; a missing section is added
//   at the end of the file with the key. New lines end with CR LF.
// - A value that reading would change (blanks at either end, or a pair of matching quotation
//   marks around it) is written in double quotation marks, so it reads back as written.
namespace common::ini {

// The value of `key` in `section`, or nothing when the section or the key is missing.
std::optional<std::string> Read(std::string_view content, std::string_view section,
                                std::string_view key);

// The content with `key` in `section` set to `value`. Names and values must not hold line
// breaks (the caller refuses them); names must not be empty.
std::string Write(std::string_view content, std::string_view section, std::string_view key,
                  std::string_view value);

// True when the text cannot stand on one line of the file.
bool HoldsLineBreak(std::string_view text);

}  // namespace common::ini
