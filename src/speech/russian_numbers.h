#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chtets {

// Russian number words, in CP1251 lower case, words separated by one space,
// as the speech text holds them.

enum class Gender : uint8_t { kMasculine, kFeminine, kNeuter, kPlural };
enum class Case : uint8_t {
  kNominative,
  kGenitive,
  kDative,
  kAccusative,  // of things: the nominative for masculine and plural
  kInstrumental,
  kPrepositional,
};

// The largest number said in words; anything longer stays digits.
inline constexpr uint64_t kMaxWordNumber = 999'999'999'999;

// The value of digits (only '0'..'9', at most 12 of them); false for
// anything else or an empty text. Leading zeros are allowed.
bool ParseDigits(std::string_view digits, uint64_t& n);

// Appends n (0 to kMaxWordNumber) as a cardinal in the nominative: gender
// picks один/одна/одно and два/две of the last word; "тысяча", "миллион" and
// "миллиард" stand alone for a group of one ("тысяча девятьсот"). False,
// appending nothing, past kMaxWordNumber.
bool AppendCardinal(uint64_t n, Gender gender, std::string& out);

// Appends n (1 to 999) as a cardinal in the genitive ("двадцати пяти");
// false, appending nothing, outside that range.
bool AppendCardinalGenitive(uint64_t n, std::string& out);

// Appends n (1 to kMaxWordNumber) as an ordinal: the words before the last
// stay cardinals ("тысяча девятьсот девяносто пятом"), and a round number
// joins its count to the scale ("двухтысячный", "пятисотый"). False,
// appending nothing, outside that range.
bool AppendOrdinal(uint64_t n, Gender gender, Case c, std::string& out);

// The form a counted noun takes after n: один рубль, два рубля, пять рублей.
enum class CountForm : uint8_t { kOne, kFew, kMany };
CountForm CountFormOf(uint64_t n);

}  // namespace chtets
