#pragma once

#include <string>
#include <vector>

namespace ZEL
{

// The non-empty pieces between separators, in order.
std::vector<std::string> Split(const std::string& text, char separator);
// "HS_UL" 0 ... "HS_DR" 8; every other name (also the empty one) gives 4.
int HotSpotFromName(const std::string& name);
// A decimal number in the C locale whatever the process locale is, after blanks and an optional "+"; text
// that does not start with a finite number reads as 0.
float ParseFloatC(const char* text);
std::string RemoveExtension(const std::string& text);
std::string GetExtension(const std::string& text);

std::wstring ToWString(unsigned int value);
std::wstring ToWString(int value);
// Widened byte by byte: each byte becomes the wide character of the same value.
std::wstring ToWString(const char* text);
std::string ToString(int value);

// Replaces the pattern once, or every occurrence; the inserted replacement is never searched again.
// An empty pattern leaves the text unchanged.
std::wstring ReplaceString(const std::wstring& text, const std::wstring& pattern,
                           const std::wstring& replacement, bool replaceAll);
std::string ReplaceString(const std::string& text, const std::string& pattern, const std::string& replacement,
                          bool replaceAll);

// UTF-8 <-> wide (UTF-32 on Linux); invalid UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

} // namespace ZEL
