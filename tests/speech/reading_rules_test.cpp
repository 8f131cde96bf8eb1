// What the listener hears of numbers, Roman numerals and abbreviations: the
// speech text of a page with the reading rules on, rule by rule, with the
// cases that must stay as they are written.

#include <gtest/gtest.h>

#include <string>

#include "fakes/fakes.h"
#include "speech/cp1251_text.h"
#include "speech/speak_page_text.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::W;

struct Case {
  const char* page;
  const char* speech;  // the speech text without its spaces at either end
};

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Spoken(const std::string& page_utf8) {
  FakeWorld w;
  return Cp1251ToUtf8(Trimmed(MakeSpeechText(w.st, W(page_utf8)).text));
}

void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Spoken(c.page), c.speech) << c.page;
}

TEST(ReadingRulesTest, RomanNumerals) {
  ExpectAll({
      {"Глава XIX", "глава девятнадцатая"},
      {"ТОМ II. В главе IV", "том второй. в главе четвёртой"},
      {"II.\r\nМой дядя", "два. мой дядя"},
      {"XIII. XIV\r\nНе мысля", "тринадцать. четырнадцать не мысля"},
      {"ХXXII", "тридцать два"},  // the first letter a Cyrillic Х
      {"Глава четвертаяI. II. III\r\nIV", "глава четвертая один. два. три четыре"},
      {"Пётр I и Людовик XIV при Екатерине II", "пётр первый и людовик четырнадцатый при екатерине второй"},
      {"XIX век, в XVIII веке, в XIX в., затем в XVII-XVIII вв. и XX столетие",
       "девятнадцатый век в восемнадцатом веке в девятнадцатом веке затем в семнадцатом "
       "восемнадцатом веках и двадцатое столетие"},
      // The builder joins runs of one-letter words ("ит . д", "ив"); the rules
      // still find the abbreviation and the preposition at the run's end.
      {"и т. д. и в XIX в.", "и так далее ив девятнадцатом веке."},
      {"к XIX-му веку", "к девятнадцатому веку"},
      // Stay: not numerals, not in capitals, Latin around, no context.
      {"Mix и МИР, MIX", "mix и мир mix"},
      {"Legio X Gemina стояла", "legio x gemina стояла"},
      {"Он сказал: «I love you»", "он сказал: i love you"},
      {"Мистер X купил CD", "мистер x купил cd"},
      {"MMMMMMMMMMM", "mmmmmmmmmmm"},
  });
}

TEST(ReadingRulesTest, YearsAndDates) {
  ExpectAll({
      {"в 1995 году", "в тысяча девятьсот девяносто пятом году"},
      {"В 1812 г. началась война", "в тысяча восемьсот двенадцатом году началась война"},
      {"с 1812 г. по 1814 г.", "с тысяча восемьсот двенадцатого года по тысяча восемьсот "
                               "четырнадцатый год."},
      {"21 марта 1812 г. Москва", "двадцать первого марта тысяча восемьсот двенадцатого года. москва"},
      {"к 5 мая 2000 года", "к пятому мая двухтысячного года"},
      {"в 1941-1945 гг. шла", "в тысяча девятьсот сорок первом тысяча девятьсот сорок пятом "
                              "годах шла"},
      {"Часть 2-я, 5-го числа, во 2-м томе, в 1990-х годах, в 2-х томах",
       "часть вторая пятого числа во втором томе в тысяча девятьсот девяностых годах в двух томах"},
      // Stay: counts of years, a page, a phone number, a time.
      {"через 2 года, стр. 12, тел. 8-800-555-35-35, в 12:30",
       "через 2 года страница 12 тел. 8 800 555 35 35 в 12: 30"},
  });
}

TEST(ReadingRulesTest, Abbreviations) {
  ExpectAll({
      {"т. е. здесь, и т. д. и т. п., и др.", "то есть здесь и так далее и тому подобное и другие."},
      {"В 300 г. до н. э. Рим", "в трёхсотом году до нашей эры. рим"},
      {"5 км, 1 км, 22 кг, 1 руб. 21 коп.",
       "пять километров один километр двадцать два килограмма один рубль двадцать одна копейка."},
      {"5 тыс. руб. и 2 млн км", "пять тысяч рублей и два миллиона километров"},
      {"3,5 кг и 10.25 м, 50% и 1%",
       "три целых пять десятых килограмма и десять целых двадцать пять сотых метра пятьдесят "
       "процентов и один процент"},
      {"г. Москва, ул. Ленина, д. 5, театр им. Пушкина",
       "город москва улица ленина дом 5 театр имени пушкина"},
      {"См. проф. Иванова и акад. Павлова, св. Николай", "смотри профессор иванова и академик "
                                                        "павлова святой николай"},
      // Stay: a pronoun at a sentence end, initials, a bare letter.
      {"Он дал им. Потом Д. Е. Иванов", "он дал им. потом д. е. иванов"},
  });
}

// The estimate is made from what the voice is given: the words, not the
// digits and letters they stand for.
TEST(ReadingRulesTest, TheEstimateCountsTheWrittenOutWords) {
  FakeWorld w;
  w.st.SecPerLetter = 1;
  w.st.SecPerDigit = 10;
  w.st.SecPerPunct = 100;
  w.st.SecPerSpace = 1000;
  w.st.PageMul = 1;
  w.st.LineCount = 1000;
  const SpeechText ruled = MakeSpeechText(w.st, W("В 1995 году, 5 км, глава XIX."));
  w.st.AsWritten = kTrue;
  const SpeechText words =
      MakeSpeechText(w.st, W("В тысяча девятьсот девяносто пятом году, пять километров, глава "
                             "девятнадцатая."));
  EXPECT_EQ(ruled.text, words.text);
  EXPECT_EQ(ruled.seconds, words.seconds);
  SpeakPageText(w.st, W("В 1995 году"));
  w.st.AsWritten = kFalse;
  const float as_written = w.st.PageSeconds;
  SpeakPageText(w.st, W("В 1995 году"));
  EXPECT_GT(w.st.PageSeconds, as_written);
}

// What the rules cannot say stays as it is, and the text is still made.
TEST(ReadingRulesTest, BadInputStaysAsItIs) {
  const std::string digits(10000, '7');
  const std::string numeral(30, 'X');
  const std::string numeral_spoken(30, 'x');
  ExpectAll({
      {"5км, abc123, 123abc, 2-, -5, 5-й-й", "5км abc123 123abc 2 5 5 йй"},
      {"Глава XIX", "глава девятнадцатая"},  // the page ends with the numeral
      {"и т., т. е, 1812 г, руб", "ит. т. е 1812 г руб"},
      {"до н.", "до н."},
      {"1 2 3 1995 2000 0 007 1.2.3", "1 2 3 1995 2000 0 007 1. 2. 3"},
  });
  EXPECT_EQ(Spoken(digits + " км"), digits + " километров");
  EXPECT_EQ(Spoken(digits + "-го года"), digits + " го года");
  EXPECT_EQ(Spoken(numeral + ".\r\nXIX"), numeral_spoken + ". девятнадцать");
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "I V X ";
  EXPECT_EQ(Spoken(lines).size(), lines.size() - 1);  // far too long a line for a heading
}

}  // namespace
}  // namespace chtets
