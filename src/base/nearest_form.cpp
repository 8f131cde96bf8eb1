#include "base/nearest_form.h"

#include <algorithm>
#include <iterator>

namespace chtets {
namespace {

// The base letters of U+00C0..U+00FF; '\0' where a longer form follows in
// kSpecial, '*' for the two signs that are no letters.
constexpr char kLatin1[] =
    "AAAAAA\0CEEEEIIII"   // À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "DNOOOOO*OUUUUY\0\0"  // Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "aaaaaa\0ceeeeiiii"   // à á â ã ä å æ ç è é ê ë ì í î ï
    "dnooooo*ouuuuy\0y";  // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ

// The base letters of U+0100..U+017F (Latin Extended-A).
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNn"
    "OoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

struct Form {
  char32_t c;
  std::string_view cp1251;
};

// Everything else with a form, sorted by character.
constexpr Form kSpecial[] = {
    {0x00A0, " "},  // no-break space: a space that separates words
    {0x00C6, "AE"},   {0x00D7, "x"},    {0x00DE, "Th"},   {0x00DF, "ss"},   {0x00E6, "ae"},
    {0x00F7, ":"},    {0x00FE, "th"},   {0x0132, "IJ"},   {0x0133, "ij"},   {0x0152, "OE"},
    {0x0153, "oe"},   {0x0400, "\xC5"},                    // Ѐ: Е
    {0x040D, "\xC8"},                                      // Ѝ: И
    {0x0450, "\xE5"},                                      // ѐ: е
    {0x045D, "\xE8"},                                      // ѝ: и
    {0x0462, "\xC5"},                                      // Ѣ (yat): Е
    {0x0463, "\xE5"},                                      // ѣ: е
    {0x0472, "\xD4"},                                      // Ѳ (fita): Ф
    {0x0473, "\xF4"},                                      // ѳ: ф
    {0x0474, "\xC8"},                                      // Ѵ (izhitsa): И
    {0x0475, "\xE8"},                                      // ѵ: и
    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "\x96"},  // figure dash: en dash
    {0x2015, "\x97"},                                      // horizontal bar: em dash
    {0x201B, "\x92"},                                      // reversed single quote: ’
    {0x201F, "\x94"},                                      // reversed double quote: ”
    {0x2024, "."},    {0x2025, ".."},   {0x2032, "'"},    {0x2033, "\""},   {0x2043, "-"},
    {0x2044, "/"},    {0x2212, "-"},    {0x2215, "/"},    {0x2219, "\xB7"},  // bullet operator: ·
    {0x221A, "v"},    {0x2248, "~"},    {0x2264, "<"},    {0x2265, ">"},    {0x2320, "|"},
    {0x2321, "|"},    {0x25A0, "#"},    {0x2E3A, "\x97"}, {0x2E3B, "\x97"},
};

bool IsSpace(char32_t c) {
  return c == 0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0x1680;
}

bool TakesNoRoom(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Box drawing: straight lines keep their direction, the rest are crossings.
std::string_view BoxDrawing(char32_t c) {
  constexpr char32_t kAcross[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508,
                                  0x2509, 0x254C, 0x254D, 0x2550};
  constexpr char32_t kDown[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A,
                                0x250B, 0x254E, 0x254F, 0x2551};
  if (std::find(std::begin(kAcross), std::end(kAcross), c) != std::end(kAcross)) return "-";
  if (std::find(std::begin(kDown), std::end(kDown), c) != std::end(kDown)) return "|";
  return "+";
}

}  // namespace

std::string_view NearestCp1251(char32_t c) {
  const Form* special = std::lower_bound(std::begin(kSpecial), std::end(kSpecial), c,
                                         [](const Form& f, char32_t v) { return f.c < v; });
  if (special != std::end(kSpecial) && special->c == c) return special->cp1251;
  // The placeholders of kLatin1 are all in kSpecial.
  if (c >= 0x00C0 && c <= 0x00FF) return {&kLatin1[c - 0x00C0], 1};
  if (c >= 0x0100 && c <= 0x017F) return {&kLatinExtendedA[c - 0x0100], 1};
  if (IsSpace(c)) return " ";
  if (TakesNoRoom(c)) return {};
  if (c >= 0x2500 && c <= 0x257F) return BoxDrawing(c);
  if (c >= 0x2580 && c <= 0x259F) return "#";
  return " ";
}

}  // namespace chtets
